/*
 * Adds up delivered bytes and keeps the latest event and input times, from which dueIn works out
 * the wait; released clears only the byte count.
 */
#include "shell/memory_release_schedule.h"

#include <algorithm>

namespace kivo::shell {

void MemoryReleaseSchedule::eventsDelivered(std::size_t bytes, Clock::time_point now) {
  bytesSinceRelease_ += bytes;
  lastEvents_ = now;
}

void MemoryReleaseSchedule::userInput(Clock::time_point now) { lastInput_ = now; }

void MemoryReleaseSchedule::released() { bytesSinceRelease_ = 0; }

std::optional<MemoryReleaseSchedule::Clock::duration> MemoryReleaseSchedule::dueIn(
    Clock::time_point now) const {
  if (bytesSinceRelease_ < kWorthBytes || !lastEvents_) return std::nullopt;
  Clock::time_point due = *lastEvents_ + kQuietAfterEvents;
  // The later deadline wins: events at 0 s and input at 4 s give 7 s, not 5 s.
  if (lastInput_) due = std::max(due, *lastInput_ + kQuietAfterInput);
  return std::max(due - now, Clock::duration::zero());
}

}  // namespace kivo::shell
