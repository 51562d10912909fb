// The page's window commands: the window title that follows the open chat, and desktop
// notifications whose click brings the window back on the chat they are about.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/command.h"

namespace kivo {

struct DesktopNotice {
  std::string title;
  std::string body;
  std::string sessionId;  // handed back to the page when the notice is clicked; may be empty
};

// What the window shell does for these commands. Calls come from worker threads; an
// implementation moves them to its own thread.
class DesktopSurface {
 public:
  virtual ~DesktopSurface() = default;
  virtual void setTitle(std::string title) = 0;
  // Shows `notice`; `activated` runs when the user clicks it (the surface brings the window
  // forward first). `done` receives the error text when the notice could not be shown.
  virtual void notify(DesktopNotice notice, std::function<void()> activated,
                      std::function<void(std::optional<std::string>)> done) = 0;
};

// Longest title and body, in characters: a notification is a glance, and a window title a line.
inline constexpr std::size_t kNoticeTitleChars = 120;
inline constexpr std::size_t kNoticeBodyChars = 240;
inline constexpr std::size_t kWindowTitleChars = 200;

// One line of plain text for the desktop: invalid UTF-8 replaced, control characters and runs
// of white space made one blank, trimmed, and cut to `maxChars` characters with "…".
std::string desktopLine(std::string_view text, std::size_t maxChars);

// Adds set_window_title {title} and notify {title, body, sessionId?}. A clicked notice sends
// the page that asked for it the event "notification-clicked" {sessionId}.
void registerWindowCommands(bridge::CommandTable& table, std::weak_ptr<DesktopSurface> surface);

}  // namespace kivo
