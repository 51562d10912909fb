// When the page's web process ends without being asked to (a crash, the system's out-of-memory
// killer), the window would stay blank until the user quits. The page is loaded again at once,
// since it keeps everything it needs in its own storage; a page that keeps ending soon after it
// starts is loaded again later each time, so that a crash at start does not burn the machine.
#pragma once

#include <chrono>
#include <deque>

namespace kivo::shell {

class PageRestarts {
 public:
  using Clock = std::chrono::steady_clock;

  // Ends older than this no longer count against the page.
  static constexpr std::chrono::seconds kMemory{120};

  // Records an end at `now` and answers how long to wait before loading the page again.
  std::chrono::milliseconds afterEnd(Clock::time_point now);

 private:
  std::deque<Clock::time_point> ends_;
};

}  // namespace kivo::shell
