/*
 * Deliveries of events and user input are recorded in one schedule, and a single timeout asks it
 * how long to wait. If time is left when the timeout fires, it is armed again for the rest. At
 * zero a message goes to the web process and the schedule is told.
 */
#include "shell/gtk/page_memory.h"

#include <chrono>

#include "shell/gtk/web_extension/page_memory_message.h"

namespace kivo::shell {

namespace {

gboolean onInput(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<PageMemory*>(self)->userInput();
  return FALSE;  // the page still gets it
}

}  // namespace

PageMemory::PageMemory(WebKitWebView* view) {
  g_weak_ref_init(&view_, view);
  for (const char* signal : {"key-press-event", "button-press-event", "scroll-event"})
    g_signal_connect(view, signal, G_CALLBACK(onInput), this);
}

PageMemory::~PageMemory() {
  if (timer_) g_source_remove(timer_);
  // The view may already be gone; a non-null result is a new reference, dropped below.
  if (auto* view = static_cast<WebKitWebView*>(g_weak_ref_get(&view_))) {
    g_signal_handlers_disconnect_by_data(view, this);
    g_object_unref(view);
  }
  g_weak_ref_clear(&view_);
}

void PageMemory::eventsDelivered(std::size_t bytes) {
  schedule_.eventsDelivered(bytes, MemoryReleaseSchedule::Clock::now());
  // A pending timer stays as it is, since onTimer asks for the remaining wait.
  if (!timer_) arm();
}

void PageMemory::userInput() { schedule_.userInput(MemoryReleaseSchedule::Clock::now()); }

void PageMemory::arm() {
  const auto wait = schedule_.dueIn(MemoryReleaseSchedule::Clock::now());
  if (!wait) return;
  // Rounded up, so 1.2 ms becomes 2; at 1 ms time would still be left.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*wait).count();
  timer_ = g_timeout_add(static_cast<guint>(ms), &PageMemory::onTimer, this);
}

gboolean PageMemory::onTimer(gpointer data) {
  auto* self = static_cast<PageMemory*>(data);
  // This source ends on return; a stale id would stop eventsDelivered from arming again.
  self->timer_ = 0;
  const auto wait = self->schedule_.dueIn(MemoryReleaseSchedule::Clock::now());
  if (wait && *wait == MemoryReleaseSchedule::Clock::duration::zero()) {
    if (auto* view = static_cast<WebKitWebView*>(g_weak_ref_get(&self->view_))) {
      webkit_web_view_send_message_to_page(
          view, webkit_user_message_new(kReleaseMemoryMessage, nullptr), nullptr, nullptr, nullptr);
      g_object_unref(view);
    }
    self->schedule_.released();
  } else {
    self->arm();  // events or input came since: wait for the rest of the quiet spell
  }
  return G_SOURCE_REMOVE;
}

}  // namespace kivo::shell
