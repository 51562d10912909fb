// When to ask the page's web process to give its memory back. A streamed answer or a bulk body
// leaves the process holding what it took (compiled code, collected script heap kept by the
// allocator, caches), since the engine only gives memory back under pressure, and that came
// and went during the stream. Giving it back stalls the page's thread for some 50-130 ms, so
// it waits until the page has had a quiet spell after enough of the host's events, and never
// comes just after the user typed, clicked or scrolled.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

namespace kivo::shell {

class MemoryReleaseSchedule {
 public:
  using Clock = std::chrono::steady_clock;

  // Events below this since the last release are not worth a stall (a few short answers).
  static constexpr std::size_t kWorthBytes = 256 * 1024;
  // How long the page's events must have stopped: a tool call or the next request of a chain
  // often follows within a few seconds.
  static constexpr std::chrono::seconds kQuietAfterEvents{5};
  static constexpr std::chrono::seconds kQuietAfterInput{3};

  // The page was handed `bytes` of events at `now`.
  void eventsDelivered(std::size_t bytes, Clock::time_point now);
  // The user typed, clicked or scrolled at `now`.
  void userInput(Clock::time_point now);
  // The process was asked to give memory back.
  void released();

  // How long from `now` until a release is due, zero when it is due now, nothing when none
  // is wanted until more events come.
  std::optional<Clock::duration> dueIn(Clock::time_point now) const;

 private:
  std::size_t bytesSinceRelease_ = 0;
  std::optional<Clock::time_point> lastEvents_;
  std::optional<Clock::time_point> lastInput_;
};

}  // namespace kivo::shell
