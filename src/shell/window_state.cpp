#include "shell/window_state.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace kivo::shell {

namespace {
constexpr int kMaxDimension = 32768;
}

WindowStates loadWindowStates(const std::string& path) {
  WindowStates states;
  std::ifstream in(path, std::ios::binary);
  if (!in) return states;
  std::stringstream text;
  text << in.rdbuf();
  auto json = nlohmann::json::parse(text.str(), nullptr, false);
  if (!json.is_object()) return states;
  for (const auto& [label, value] : json.items()) {
    if (!value.is_object()) continue;
    auto number = [&](const char* key) -> std::optional<int> {
      auto it = value.find(key);
      if (it == value.end() || !it->is_number_integer()) return std::nullopt;
      auto n = it->get<long long>();
      if (n < -kMaxDimension || n > kMaxDimension) return std::nullopt;
      return static_cast<int>(n);
    };
    WindowPlacement p;
    auto width = number("width");
    auto height = number("height");
    if (!width || !height || *width <= 0 || *height <= 0) continue;
    p.width = *width;
    p.height = *height;
    auto x = number("x");
    auto y = number("y");
    if (x && y) {
      p.x = *x;
      p.y = *y;
      p.hasPosition = true;
    }
    p.maximized = value.value("maximized", false);
    p.fullscreen = value.value("fullscreen", false);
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
    if (p.hasPosition) {
      entry["x"] = p.x;
      entry["y"] = p.y;
    }
    json[label] = entry;
  }
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << json.dump(2) << '\n';
    if (!out) return "cannot write " + tmp;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) return "cannot replace " + path;
  return {};
}

}  // namespace kivo::shell
