// The device-login listener on 127.0.0.1 and its accept loop, which runs on a
// thread of its own until a browser brings this login's code or time runs out.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "loopback/request.h"

namespace kivo {

struct LoopbackListener {
  int fd = -1;
  std::uint16_t port = 0;
};

// Binds the first free port from `firstPort` up to 65535 and makes the socket
// non-blocking; else the error text ("không tìm được cổng loopback trống" when
// every port is taken).
std::variant<LoopbackListener, std::string> openLoopbackListener(std::uint16_t firstPort);

// Serves every connection at once until `deadline`, answering each request.
// Ends at the first request whose code comes with `expectedState` (returned)
// or at the deadline or a listener error (nullopt), and closes the listener
// either way. A slow or silent connection never delays another.
std::optional<LoopbackCallback> runAcceptLoop(LoopbackListener listener,
                                              std::chrono::steady_clock::time_point deadline,
                                              const std::string& serviceOrigin,
                                              const std::string& expectedState);

}  // namespace kivo
