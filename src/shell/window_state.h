// The window-placement facility's file: each window's size, position and
// state by label, read at start and written on the way out.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace kivo::shell {

struct WindowPlacement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;
  bool fullscreen = false;
  bool hasPosition = false;  // false until a position was saved
};

using WindowStates = std::map<std::string, WindowPlacement>;

// A missing or unreadable file is an empty set: the window then opens with its
// configured size. Within an entry, a field that is missing, of the wrong type
// or out of range takes its default (the configured size, no position, not
// maximized, not full screen) and the other fields are kept.
WindowStates loadWindowStates(const std::string& path);

// Replaces the file atomically; answers an error text or empty.
std::string saveWindowStates(const std::string& path, const WindowStates& states);

}  // namespace kivo::shell
