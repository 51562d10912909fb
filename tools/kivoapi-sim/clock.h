#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace kivoapi_sim {

// Milliseconds since the Unix epoch. Stores take the clock as a function so that tests can
// move time forward to expire codes and files.
using Clock = std::function<std::int64_t()>;

inline Clock system_clock(std::int64_t offset_ms = 0) {
  return [offset_ms] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count() +
           offset_ms;
  };
}

}  // namespace kivoapi_sim
