/*
 * Picks the reload wait from how many ends, the new one included, lie within kMemory.
 */
#include "shell/page_restarts.h"

#include <algorithm>
#include <array>

namespace kivo::shell {

std::chrono::milliseconds PageRestarts::afterEnd(Clock::time_point now) {
  while (!ends_.empty() && now - ends_.front() > kMemory) ends_.pop_front();
  ends_.push_back(now);
  static constexpr std::array<std::chrono::milliseconds, 4> kWaits{
      std::chrono::milliseconds(0), std::chrono::seconds(2), std::chrono::seconds(10),
      std::chrono::seconds(60)};
  // The push above makes this at least 1; a fifth recent end still reads the last wait, 60 s.
  const std::size_t recent = std::min(ends_.size(), kWaits.size());
  return kWaits[recent - 1];
}

}  // namespace kivo::shell
