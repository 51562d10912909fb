// The window shell's side of the window commands: the main window's title and desktop
// notifications through the notification service of the desktop session (libnotify).
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "commands/window_commands.h"

namespace kivo::shell {

class GtkDesktopSurface : public DesktopSurface,
                          public std::enable_shared_from_this<GtkDesktopSurface> {
 public:
  explicit GtkDesktopSurface(GtkWindow* window) : window_(window) {}

  void setTitle(std::string title) override;
  void notify(DesktopNotice notice, std::function<void()> activated,
              std::function<void(std::optional<std::string>)> done) override;

  // The window is going: later calls leave it alone and shown notices are withdrawn.
  // Main thread only, like everything this class does to GTK.
  void detach();

 private:
  GtkWindow* window_;
  // Shown notices hold a weak reference: a click after the window went does nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool notifyReady_ = false;
};

}  // namespace kivo::shell
