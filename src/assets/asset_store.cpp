/*
 * Answers request paths from a table of Brotli-compressed entries held in memory. A path is
 * trimmed, percent-decoded and looked up by binary search, then tried against fallback keys, and
 * the entry found is decompressed into a new buffer on each call. The content type comes from the
 * key that was found, not from the path requested. The store only views the table, so the entries
 * must stay alive and sorted by key as long as it is used.
 */
#include "assets/asset_store.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <utility>

#include "text/percent_decode.h"

namespace kivo::assets {

namespace {

std::string lowerExtension(std::string_view path) {
  // Cutting at the last slash first keeps dots in folder names out of it: "/v1.2/readme" has no
  // extension, while "/a/x.min.JS" gives "js".
  auto slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(name.substr(dot + 1));
  // The cast to unsigned char matters because tolower is undefined for negative char values.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

std::string contentTypeFor(std::string_view path) {
  static const std::array<std::pair<std::string_view, std::string_view>, 26> kTypes = {{
      {"html", "text/html"},
      {"htm", "text/html"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"css", "text/css"},
      {"json", "application/json"},
      {"webmanifest", "application/manifest+json"},
      {"map", "application/json"},
      {"txt", "text/plain"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"ico", "image/vnd.microsoft.icon"},
      {"icns", "image/icns"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},
      {"otf", "font/otf"},
      {"wasm", "application/wasm"},
      {"xml", "application/xml"},
      {"pdf", "application/pdf"},
      {"mp3", "audio/mpeg"},
      {"wav", "audio/wav"},
  }};
  std::string ext = lowerExtension(path);
  for (const auto& [known, type] : kTypes)
    if (known == ext) return std::string(type);
  return "application/octet-stream";
}

std::string percentDecode(std::string_view path) { return kivo::percentDecodeBytes(path); }

std::optional<std::vector<std::uint8_t>> brotliDecompress(const std::uint8_t* data,
                                                          std::size_t size,
                                                          std::size_t originalSize) {
  // A known size allows one allocation and one call. A longer stream does not fit and fails; a
  // shorter one is caught by comparing `decoded`. Size 0 takes the streaming path below, which
  // also handles a file that really is empty.
  if (originalSize > 0) {
    std::vector<std::uint8_t> out(originalSize);
    std::size_t decoded = originalSize;
    if (BrotliDecoderDecompress(size, data, &decoded, out.data()) !=
            BROTLI_DECODER_RESULT_SUCCESS ||
        decoded != originalSize)
      return std::nullopt;
    return out;
  }
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return std::nullopt;
  std::vector<std::uint8_t> out;
  std::size_t availableIn = size;
  const std::uint8_t* nextIn = data;
  std::array<std::uint8_t, 64 * 1024> buffer;
  BrotliDecoderResult result;
  do {
    std::size_t availableOut = buffer.size();
    std::uint8_t* nextOut = buffer.data();
    result = BrotliDecoderDecompressStream(state, &availableIn, &nextIn, &availableOut, &nextOut,
                                           nullptr);
    // The decoder has moved `nextOut` past what it wrote, so only the filled part of the buffer is
    // appended.
    out.insert(out.end(), buffer.data(), nextOut);
  } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
  BrotliDecoderDestroyInstance(state);
  // A truncated stream ends the loop asking for more input, and is refused here because all input
  // was already offered.
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  return out;
}

AssetStore::AssetStore(std::span<const AssetEntry> entries, Diagnostic diagnostic)
    : entries_(entries), diagnostic_(std::move(diagnostic)) {
  if (!diagnostic_) diagnostic_ = [](const std::string& line) { std::cerr << line << '\n'; };
}

const AssetEntry* AssetStore::find(std::string_view key) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const AssetEntry& e, std::string_view k) { return e.key < k; });
  // lower_bound gives the first key not below the wanted one, which may be a different key.
  if (it == entries_.end() || it->key != key) return nullptr;
  return &*it;
}

std::optional<Asset> AssetStore::get(std::string_view requestPath) const {
  std::string_view trimmed = requestPath;
  // Removes one slash only: "/new-chat/" becomes "/new-chat" and "/" becomes empty, which then
  // turns into "/index.html".
  if (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);
  std::string path = percentDecode(trimmed);
  if (path.empty()) path = "/index.html";
  if (path.front() != '/') path.insert(path.begin(), '/');

  const AssetEntry* entry = find(path);
  if (!entry) {
    diagnostic_("Asset `" + path + "` not found; fallback to " + path + ".html");
    // For "/new-chat" this tries "/new-chat.html", "/new-chat/index.html" and last "/index.html".
    for (const std::string& candidate :
         {path + ".html", path + "/index.html", std::string("/index.html")}) {
      if ((entry = find(candidate))) break;
    }
  }
  if (!entry) return std::nullopt;
  auto bytes = brotliDecompress(entry->data, entry->size, entry->originalSize);
  if (!bytes) return std::nullopt;
  return Asset{std::string(entry->key), contentTypeFor(entry->key), std::move(*bytes)};
}

}  // namespace kivo::assets
