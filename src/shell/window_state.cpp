/*
 * Converts window placements to and from a JSON object keyed by window label. Loading checks each
 * field separately through small helpers that answer a default instead of throwing, and saving
 * writes a temporary file that is then renamed over the old one.
 */
#include "shell/window_state.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host_options.h"

namespace kivo::shell {

namespace {

constexpr int kMaxDimension = 32768;

// An integer field within the screen's range; nullopt when missing, of another type or too big.
std::optional<int> coordinate(const nlohmann::json& entry, const char* key) {
  auto it = entry.find(key);
  // A number written with a fraction, such as 12.0, is not an integer here and counts as missing.
  if (it == entry.end() || !it->is_number_integer()) return std::nullopt;
  // Read wide and checked before narrowing, so 5000000000 is refused instead of being cut down to
  // some other int.
  auto n = it->get<long long>();
  if (n < -kMaxDimension || n > kMaxDimension) return std::nullopt;
  return static_cast<int>(n);
}

// Negative values are valid for positions but not for sizes, so zero and below take the fallback.
int size(const nlohmann::json& entry, const char* key, int fallback) {
  auto n = coordinate(entry, key);
  return n && *n > 0 ? *n : fallback;
}

bool flag(const nlohmann::json& entry, const char* key) {
  auto it = entry.find(key);
  return it != entry.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

WindowStates loadWindowStates(const std::string& path) {
  WindowStates states;
  std::ifstream in(path, std::ios::binary);
  if (!in) return states;
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, bad JSON yields a discarded value, which the object test below rejects.
  auto json = nlohmann::json::parse(text.str(), nullptr, false);
  if (!json.is_object()) return states;
  // Field by field: a hand-edited or damaged field takes its default and costs nothing else.
  for (const auto& [label, entry] : json.items()) {
    if (!entry.is_object()) continue;
    WindowPlacement p;
    p.width = size(entry, "width", HostConfiguration::kWindowWidth);
    p.height = size(entry, "height", HostConfiguration::kWindowHeight);
    auto x = coordinate(entry, "x");
    auto y = coordinate(entry, "y");
    // A position needs both halves; a lone x is dropped.
    if (x && y) {
      p.x = *x;
      p.y = *y;
      p.hasPosition = true;
    }
    p.maximized = flag(entry, "maximized");
    p.fullscreen = flag(entry, "fullscreen");
    states[label] = p;
  }
  return states;
}

std::string saveWindowStates(const std::string& path, const WindowStates& states) {
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [label, p] : states) {
    nlohmann::json entry = {{"width", p.width},
                            {"height", p.height},
                            {"maximized", p.maximized},
                            {"fullscreen", p.fullscreen}};
    // Left out when unknown, so the next load finds no position instead of a real one at 0, 0.
    if (p.hasPosition) {
      entry["x"] = p.x;
      entry["y"] = p.y;
    }
    json[label] = entry;
  }
  // Placed beside the target so that the rename stays within one file system and can replace the
  // old file in one step.
  const std::string tmp = path + ".tmp";
  {
    // The inner scope closes the stream, flushing its text, before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << json.dump(2) << '\n';
    if (!out) return "cannot write " + tmp;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) return "cannot replace " + path;
  return {};
}

}  // namespace kivo::shell
