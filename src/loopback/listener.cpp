#include "loopback/listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

namespace kivo {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// A browser sends its whole request head at once; a connection that has not within this time
// is dropped, and it never holds up another connection meanwhile.
constexpr auto kHeadTimeout = 10s;
constexpr std::size_t kReadBuffer = 8192;
// A request head larger than this is no browser callback.
constexpr std::size_t kMaxHead = 64 * 1024;
// Anyone on this machine can connect; past this many unfinished connections the oldest goes.
constexpr std::size_t kMaxOpenConnections = 32;

struct Connection {
  int fd = -1;
  Clock::time_point deadline;
  std::string received;
};

void sendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t count = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    sent += static_cast<std::size_t>(count);
  }
}

enum class ReadState { kWaiting, kComplete, kDropped };

// Reads what has arrived; kComplete when the head is whole (or the peer closed after it).
ReadState readAvailable(Connection& connection) {
  char buffer[kReadBuffer];
  while (true) {
    ssize_t count = recv(connection.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (count == 0) return connection.received.empty() ? ReadState::kDropped : ReadState::kComplete;
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK ? ReadState::kWaiting : ReadState::kDropped;
    }
    connection.received.append(buffer, static_cast<std::size_t>(count));
    if (auto length = requestHeadLength(connection.received)) {
      connection.received.resize(*length);
      return ReadState::kComplete;
    }
    if (connection.received.size() > kMaxHead) return ReadState::kDropped;
  }
}

}  // namespace

std::variant<LoopbackListener, std::string> openLoopbackListener(std::uint16_t firstPort) {
  for (unsigned port = firstPort; port <= 65535; ++port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::string(std::strerror(errno));
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 16) != 0) {
      close(fd);
      continue;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
      std::string error = std::strerror(errno);
      close(fd);
      return error;
    }
    return LoopbackListener{fd, static_cast<std::uint16_t>(port)};
  }
  return std::string("không tìm được cổng loopback trống");
}

std::optional<LoopbackCallback> runAcceptLoop(LoopbackListener listener, Clock::time_point deadline,
                                              const std::string& serviceOrigin,
                                              const std::string& expectedState) {
  std::optional<LoopbackCallback> result;
  std::vector<Connection> open;
  auto drop = [&open](std::size_t index) {
    close(open[index].fd);
    open.erase(open.begin() + static_cast<std::ptrdiff_t>(index));
  };
  while (!result) {
    auto now = Clock::now();
    if (now >= deadline) break;
    for (std::size_t i = open.size(); i-- > 0;)
      if (open[i].deadline <= now) drop(i);

    Clock::time_point wakeAt = deadline;
    std::vector<pollfd> watched{{listener.fd, POLLIN, 0}};
    for (const auto& connection : open) {
      watched.push_back({connection.fd, POLLIN, 0});
      wakeAt = std::min(wakeAt, connection.deadline);
    }
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now).count();
    int ready =
        poll(watched.data(), watched.size(), static_cast<int>(std::max<long long>(wait, 1)));
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }

    // Connections first, in the order they came: the one with the code may already be there.
    std::vector<bool> finished(open.size(), false);
    for (std::size_t i = 0; i < open.size() && !result; ++i) {
      if (!watched[i + 1].revents) continue;
      ReadState state = readAvailable(open[i]);
      if (state == ReadState::kWaiting) continue;
      finished[i] = true;
      if (state != ReadState::kComplete) continue;
      if (auto callback = parseLoopbackRequest(open[i].received)) {
        // A code without this login's state could come from any page or program that can
        // reach the port; it is answered like a visit without a code and the wait goes on.
        bool accepted = callback->code && callback->state == expectedState;
        sendAll(open[i].fd, accepted ? successAnswer(serviceOrigin) : waitingAnswer());
        if (accepted) result = std::move(callback);
      }
    }
    for (std::size_t i = finished.size(); i-- > 0;)
      if (finished[i]) drop(i);

    if (watched[0].revents & (POLLERR | POLLNVAL)) break;
    if (result || !(watched[0].revents & POLLIN)) continue;
    while (true) {
      int fd = accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) {
        // Out of descriptors: give up the oldest waiting connection rather than spin on a
        // listener that stays readable.
        if (errno == EMFILE || errno == ENFILE) {
          if (open.empty())
            std::this_thread::sleep_for(100ms);
          else
            drop(0);
        }
        break;
      }
      if (open.size() >= kMaxOpenConnections) drop(0);
      open.push_back({fd, Clock::now() + kHeadTimeout, {}});
    }
  }
  for (const auto& connection : open) close(connection.fd);
  close(listener.fd);
  return result;
}

}  // namespace kivo
