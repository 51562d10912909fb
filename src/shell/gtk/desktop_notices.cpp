#include "shell/gtk/desktop_notices.h"

#include <libnotify/notify.h>

#include <memory>
#include <utility>

#include "host_options.h"
#include "shell/gtk/main_thread.h"

namespace kivo::shell {

namespace {

// What a shown notice needs when it is clicked; freed when the notice closes.
struct ShownNotice {
  std::weak_ptr<bool> windowAlive;
  GtkWindow* window;
  std::function<void()> activated;
};

void onNoticeClicked(NotifyNotification*, char*, gpointer data) {
  auto* shown = static_cast<ShownNotice*>(data);
  if (shown->windowAlive.expired()) return;
  gtk_window_present(shown->window);
  shown->activated();
}

}  // namespace

void GtkDesktopSurface::detach() {
  window_ = nullptr;
  alive_.reset();
  if (notifyReady_) notify_uninit();
  notifyReady_ = false;
}

void GtkDesktopSurface::setTitle(std::string title) {
  runOnMain([self = shared_from_this(), title = std::move(title)] {
    GtkWindow* window = self->window_;
    if (!window) return;
    // An empty title would leave the window nameless in the task list.
    gtk_window_set_title(window, title.empty() ? HostConfiguration::kWindowTitle : title.c_str());
  });
}

void GtkDesktopSurface::notify(DesktopNotice notice, std::function<void()> activated,
                               std::function<void(std::optional<std::string>)> done) {
  runOnMain([self = shared_from_this(), notice = std::move(notice),
             activated = std::move(activated), done = std::move(done)] {
    if (!self->window_) return done("the program is closing");
    if (!self->notifyReady_) self->notifyReady_ = notify_init(HostConfiguration::kWindowTitle);
    if (!self->notifyReady_) return done("no desktop notifications");

    // Notification services may read the body as markup: a reply's text is shown as written,
    // never as links or images fetched by the service.
    gchar* body = g_markup_escape_text(notice.body.c_str(), -1);
    NotifyNotification* shown =
        notify_notification_new(notice.title.c_str(), body, HostConfiguration::kIdentifier);
    g_free(body);
    notify_notification_set_hint_string(shown, "desktop-entry", HostConfiguration::kIdentifier);
    notify_notification_set_category(shown, "im.received");
    auto* state = new ShownNotice{self->alive_, self->window_, activated};
    notify_notification_add_action(shown, "default", HostConfiguration::kWindowTitle,
                                   onNoticeClicked, state,
                                   [](gpointer data) { delete static_cast<ShownNotice*>(data); });
    // The notice lives until the service closes it, so that a later click still reaches it.
    g_signal_connect(shown, "closed",
                     G_CALLBACK(+[](NotifyNotification* n, gpointer) { g_object_unref(n); }),
                     nullptr);

    GError* error = nullptr;
    if (!notify_notification_show(shown, &error)) {
      std::string text = error ? error->message : "the notification was not shown";
      if (error) g_error_free(error);
      g_object_unref(shown);
      return done(std::move(text));
    }
    done(std::nullopt);
  });
}

}  // namespace kivo::shell
