// Asks the page's web process to give back its memory once the page has gone quiet after
// enough of the host's events (a streamed answer, a bulk body), through the module the program
// has WebKit load into that process.
#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>

#include "shell/memory_release_schedule.h"

namespace kivo::shell {

class PageMemory {
 public:
  // Watches the user's input in `view`, whose page the releases are for.
  explicit PageMemory(WebKitWebView* view);
  ~PageMemory();
  PageMemory(const PageMemory&) = delete;
  PageMemory& operator=(const PageMemory&) = delete;

  // The page was handed `bytes` of events. Main thread.
  void eventsDelivered(std::size_t bytes);
  void userInput();

 private:
  void arm();
  static gboolean onTimer(gpointer self);

  GWeakRef view_;
  MemoryReleaseSchedule schedule_;
  guint timer_ = 0;
};

}  // namespace kivo::shell
