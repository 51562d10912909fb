/*
 * Draws the simulator's pictures as RGBA bytes in memory, with no drawing library. A hash of the
 * prompt and the variant number seeds the colours, disc positions and noise, so equal input gives
 * equal bytes. render_prompt paints from nothing, while render_edit resamples a given picture and
 * changes its pixels; both take a colour named in the prompt before one from the hash. montage
 * joins several pictures into one, which can then be edited like a single source. No state is kept
 * between calls.
 */
#include "image_render.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace kivoapi_sim {
namespace {

struct Rgb {
  int r, g, b;
};

// 64-bit FNV-1a. The loop reads unsigned char because a signed byte from UTF-8 text would be
// sign-extended and flip the upper bits of the hash too.
std::uint64_t fnv1a(const std::string& text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// Works byte by byte. In the default "C" locale only ASCII letters change, so the bytes of words
// such as "đỏ" pass through intact. The unsigned char parameter matters: std::tolower is undefined
// for negative values.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Colour words in English and Vietnamese; the first one named in the prompt wins.
std::optional<Rgb> named_colour(const std::string& prompt) {
  // Words are looked up as substrings, and row order settles ties: "xanh lá" stands before "xanh"
  // because both match at the same place. For "xanh lá cây" both are found at 0 and green, the
  // earlier row, is kept.
  static const std::array<std::pair<const char*, Rgb>, 16> colours = {{
      {"red", {220, 40, 40}},
      {"đỏ", {220, 40, 40}},
      {"green", {40, 170, 70}},
      {"xanh lá", {40, 170, 70}},
      {"blue", {40, 90, 220}},
      {"xanh", {40, 90, 220}},
      {"yellow", {240, 200, 40}},
      {"vàng", {240, 200, 40}},
      {"orange", {245, 130, 30}},
      {"cam", {245, 130, 30}},
      {"purple", {140, 60, 200}},
      {"tím", {140, 60, 200}},
      {"pink", {240, 120, 170}},
      {"hồng", {240, 120, 170}},
      {"black", {20, 20, 25}},
      {"white", {245, 245, 245}},
  }};
  std::string text = lower(prompt);
  size_t best = std::string::npos;
  std::optional<Rgb> found;
  for (const auto& [word, colour] : colours) {
    size_t at = text.find(word);
    // The strict comparison lets a later row win only by starting earlier in the prompt; with <=
    // the "xanh" row would turn "xanh lá" blue.
    if (at != std::string::npos && at < best) {
      best = at;
      found = colour;
    }
  }
  return found;
}

// Takes each channel from a different shift of the hash and keeps it within 60 to 239, away from
// black and white. A hash of 256 gives 60 + 256 % 180 = 136 for red, 61 for green and 60 for blue.
Rgb colour_from_hash(std::uint64_t hash) {
  return {static_cast<int>(60 + hash % 180), static_cast<int>(60 + (hash >> 8) % 180),
          static_cast<int>(60 + (hash >> 16) % 180)};
}

// Linear blend: t = 0 gives a, t = 1 gives b. mix(100, 220, 0.35) is 100 + 42 = 142. The bounds
// are long because std::lround returns long and std::clamp needs one type.
std::uint8_t mix(int a, int b, double t) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(a + (b - a) * t), 0L, 255L));
}

void add_frame(Raster& raster, Rgb colour) {
  // A 64th of the shorter side, but at least 2 pixels: 16 for a 1024 square, 2 for a 64 square.
  int thickness = std::max(2, std::min(raster.width, raster.height) / 64);
  for (int y = 0; y < raster.height; ++y) {
    for (int x = 0; x < raster.width; ++x) {
      if (x >= thickness && y >= thickness && x < raster.width - thickness &&
          y < raster.height - thickness) {
        continue;
      }
      // The cast comes first so that the whole offset is computed in size_t, not in int.
      std::uint8_t* p = &raster.rgba[(static_cast<size_t>(y) * raster.width + x) * 4];
      p[0] = static_cast<std::uint8_t>(colour.r);
      p[1] = static_cast<std::uint8_t>(colour.g);
      p[2] = static_cast<std::uint8_t>(colour.b);
      p[3] = 255;
    }
  }
}

}  // namespace

// Writes width and height only when it returns true, so a caller's earlier values survive a bad
// text.
bool parse_image_size(const std::string& text, int& width, int& height) {
  if (text.empty() || text == "auto") {
    width = height = 1024;
    return true;
  }
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  try {
    size_t used_w = 0;
    size_t used_h = 0;
    // std::stoi throws on an empty side ("x64") and on overflow; the catch below turns both into
    // false.
    int w = std::stoi(text.substr(0, x), &used_w);
    int h = std::stoi(text.substr(x + 1), &used_h);
    // std::stoi stops quietly at the first non-digit, so the used counts must cover each side in
    // full. "12ax64" fails here: 2 characters used, 3 present.
    if (used_w != x || used_h != text.size() - x - 1) return false;
    if (w < 64 || h < 64 || w > 4096 || h > 4096) return false;
    width = w;
    height = h;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

Raster render_prompt(const std::string& prompt, int variant, int width, int height) {
  // The variant is part of the hashed text, so each picture of one request differs. A colour named
  // in the prompt fixes only the top of the gradient; the bottom and the discs still vary.
  std::uint64_t hash = fnv1a(prompt + "#" + std::to_string(variant));
  Rgb top = named_colour(prompt).value_or(colour_from_hash(hash));
  Rgb bottom = colour_from_hash(hash >> 24);
  Raster raster{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height * 4)};
  struct Disc {
    double cx, cy, radius;
    Rgb colour;
  };
  std::vector<Disc> discs;
  std::uint64_t state = hash;
  for (int i = 0; i < 5; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The position and size come from shifted state because the lowest bits of such a
    // multiplicative generator repeat after very short cycles.
    discs.push_back({static_cast<double>((state >> 33) % width),
                     static_cast<double>((state >> 17) % height),
                     std::min(width, height) * (0.08 + ((state >> 9) % 100) / 600.0),
                     colour_from_hash(state >> 3)});
  }
  // "grain" asks for a photo-like picture: per-pixel noise makes its PNG as large as a real
  // service's pictures are.
  const int grain = lower(prompt).find("grain") != std::string::npos ? 48 : 0;
  for (int y = 0; y < height; ++y) {
    // A single row would divide by zero, so it takes the top colour.
    double t = height > 1 ? static_cast<double>(y) / (height - 1) : 0;
    for (int x = 0; x < width; ++x) {
      double noise = 0;
      if (grain > 0) {
        // Continues the sequence the discs used, so the noise is as repeatable as the rest. With
        // grain 48 it ranges from -24 to 23.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        noise = static_cast<double>((state >> 33) % grain) - grain / 2.0;
      }
      double r = top.r + (bottom.r - top.r) * t + noise;
      double g = top.g + (bottom.g - top.g) * t + noise;
      double b = top.b + (bottom.b - top.b) * t - noise;
      for (const auto& disc : discs) {
        double d = std::hypot(x - disc.cx, y - disc.cy) / disc.radius;
        if (d < 1.0) {
          // The weight falls from 0.75 at the centre to 0 at the rim, which leaves no hard edge;
          // halfway out it is 0.5625. Discs blend in list order, each over the result of those
          // before it.
          double a = 0.75 * (1.0 - d * d);
          r += (disc.colour.r - r) * a;
          g += (disc.colour.g - g) * a;
          b += (disc.colour.b - b) * a;
        }
      }
      std::uint8_t* p = &raster.rgba[(static_cast<size_t>(y) * width + x) * 4];
      // Noise can push a channel out of range, such as 240 + 23 = 263, and a bare cast to a byte
      // would wrap it to 7.
      p[0] = static_cast<std::uint8_t>(std::clamp(std::lround(r), 0L, 255L));
      p[1] = static_cast<std::uint8_t>(std::clamp(std::lround(g), 0L, 255L));
      p[2] = static_cast<std::uint8_t>(std::clamp(std::lround(b), 0L, 255L));
      p[3] = 255;
    }
  }
  return raster;
}

// Needs at least one picture, since the column count is a divisor. Sampling is nearest-neighbour,
// and proportions are not kept.
Raster montage(const std::vector<Raster>& pictures, int width, int height) {
  Raster out{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height * 4)};
  int columns = static_cast<int>(pictures.size());
  for (int x = 0; x < width; ++x) {
    int column = std::min(columns - 1, x * columns / width);
    const Raster& source = pictures[column];
    int column_start = column * width / columns;
    // With more pictures than pixels across, a column can be 0 wide; the minimum of 1 keeps the
    // division below defined.
    int column_width = std::max(1, (column + 1) * width / columns - column_start);
    int sx =
        static_cast<int>(static_cast<std::int64_t>(x - column_start) * source.width / column_width);
    for (int y = 0; y < height; ++y) {
      int sy = static_cast<int>(static_cast<std::int64_t>(y) * source.height / height);
      std::copy_n(&source.rgba[(static_cast<size_t>(sy) * source.width + sx) * 4], 4,
                  &out.rgba[(static_cast<size_t>(y) * width + x) * 4]);
    }
  }
  return out;
}

Raster render_edit(const Raster& source, const std::string& prompt, int variant, int width,
                   int height) {
  std::string text = lower(prompt);
  // When several edits are named, grayscale goes before invert. Mirroring changes only where a
  // pixel is read, so it combines with either.
  bool grayscale = text.find("grayscale") != std::string::npos ||
                   text.find("black and white") != std::string::npos ||
                   text.find("đen trắng") != std::string::npos;
  bool invert = text.find("invert") != std::string::npos;
  bool mirror = text.find("mirror") != std::string::npos || text.find("flip") != std::string::npos;
  std::uint64_t hash = fnv1a(prompt + "#" + std::to_string(variant));
  // Also colours the frame, so a "black and white" edit gets the near-black frame of the word
  // "black".
  Rgb tint = named_colour(prompt).value_or(colour_from_hash(hash));

  Raster out{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height * 4)};
  for (int y = 0; y < height; ++y) {
    int sy = static_cast<int>(static_cast<std::int64_t>(y) * source.height / height);
    for (int x = 0; x < width; ++x) {
      int tx = mirror ? width - 1 - x : x;
      int sx = static_cast<int>(static_cast<std::int64_t>(tx) * source.width / width);
      const std::uint8_t* s = &source.rgba[(static_cast<size_t>(sy) * source.width + sx) * 4];
      std::uint8_t* p = &out.rgba[(static_cast<size_t>(y) * width + x) * 4];
      int r = s[0], g = s[1], b = s[2];
      if (grayscale) {
        // Integer luma with weights that sum to 1000, so white stays 255; pure green becomes 587 *
        // 255 / 1000 = 149.
        r = g = b = (299 * r + 587 * g + 114 * b) / 1000;
      } else if (invert) {
        r = 255 - r;
        g = 255 - g;
        b = 255 - b;
      } else if (!mirror) {
        // Reached only when no other edit was named, so a plain mirror keeps its colours.
        r = mix(r, tint.r, 0.35);
        g = mix(g, tint.g, 0.35);
        b = mix(b, tint.b, 0.35);
      }
      p[0] = static_cast<std::uint8_t>(r);
      p[1] = static_cast<std::uint8_t>(g);
      p[2] = static_cast<std::uint8_t>(b);
      p[3] = s[3];
    }
  }
  // Must come after the pixel loop, which would otherwise paint over it; the frame is opaque even
  // where the source is transparent.
  add_frame(out, tint);
  return out;
}

}  // namespace kivoapi_sim
