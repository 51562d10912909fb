// Brings the main window to the front when a later start on the same data folder asks for it.
#pragma once

#include <gtk/gtk.h>

#include <functional>

namespace kivo::shell {

class InstanceRequests {
 public:
  // `listenFd` belongs to the caller's InstanceLock; -1 watches nothing. `accepting` answers
  // false once the window is closing, so the later start waits for the folder instead.
  InstanceRequests(int listenFd, GtkWindow* window, std::function<bool()> accepting);
  ~InstanceRequests();
  InstanceRequests(const InstanceRequests&) = delete;
  InstanceRequests& operator=(const InstanceRequests&) = delete;

 private:
  static gboolean onReadable(gint fd, GIOCondition, gpointer data);

  GtkWindow* window_;
  std::function<bool()> accepting_;
  guint source_ = 0;
};

}  // namespace kivo::shell
