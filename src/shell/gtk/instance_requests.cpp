#include "shell/gtk/instance_requests.h"

#include <glib-unix.h>

#include "shell/single_instance.h"

namespace kivo::shell {

InstanceRequests::InstanceRequests(int listenFd, GtkWindow* window, std::function<bool()> accepting)
    : window_(window), accepting_(std::move(accepting)) {
  if (listenFd >= 0) source_ = g_unix_fd_add(listenFd, G_IO_IN, onReadable, this);
}

InstanceRequests::~InstanceRequests() {
  if (source_ != 0) g_source_remove(source_);
}

gboolean InstanceRequests::onReadable(gint fd, GIOCondition, gpointer data) {
  auto* self = static_cast<InstanceRequests*>(data);
  while (auto request = acceptPresentRequest(fd)) {
    const bool show = self->accepting_();
    if (show) {
      // The desktop's startup id of the later start lets this window take the focus from
      // whatever the user was in; without it a desktop may only mark the window as urgent.
      if (!request->startupId.empty())
        gtk_window_set_startup_id(self->window_, request->startupId.c_str());
      gtk_window_present(self->window_);
    }
    answerPresentRequest(*request, show);
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace kivo::shell
