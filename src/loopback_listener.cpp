#include "loopback_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace kivo {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// Pause between accept attempts, and so roughly how late a new connection or the deadline may be
// noticed while idle.
constexpr auto kAcceptPoll = 120ms;
// Counts per line and starts afresh with each line that completes.
constexpr auto kLineTimeout = 10s;
constexpr std::size_t kReadBuffer = 8192;
// A request head larger than this is no browser callback.
constexpr std::size_t kMaxHead = 64 * 1024;

void setReceiveTimeout(int fd, Clock::duration limit) {
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(limit).count();
  // A zero SO_RCVTIMEO would mean waiting without limit, so short limits are raised to 1 ms.
  if (micros < 1000) micros = 1000;
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(micros / 1000000);
  tv.tv_usec = static_cast<suseconds_t>(micros % 1000000);
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

// The request head, or nullopt when a line did not arrive within its time.
std::optional<std::string> readHead(int fd, Clock::time_point loopDeadline) {
  std::string received;
  char buffer[kReadBuffer];
  auto lineStarted = Clock::now();
  std::size_t lineCount = 0;
  while (true) {
    // Tested before the size, so kMaxHead limits only heads that are still incomplete. Bytes
    // behind the head are cut off.
    if (auto length = requestHeadLength(received)) return received.substr(0, *length);
    if (received.size() > kMaxHead) return std::nullopt;
    auto now = Clock::now();
    // The smaller of the line's and the loop's remaining time: 4 s into a line with 30 s left
    // overall gives 6 s, with 2 s left it gives 2 s. Past the loop deadline, 1 ms remains to pick
    // up bytes that have already arrived.
    auto limit = std::min(lineStarted + kLineTimeout, std::max(loopDeadline, now + 1ms)) - now;
    if (limit <= 0s) return std::nullopt;
    setReceiveTimeout(fd, limit);
    ssize_t count = recv(fd, buffer, sizeof buffer, 0);
    if (count == 0) return received;  // the peer closed: what came is the request
    if (count < 0) {
      if (errno == EINTR) continue;
      // An expired receive timeout also ends here, as recv then fails with EAGAIN.
      return std::nullopt;
    }
    received.append(buffer, static_cast<std::size_t>(count));
    std::size_t lines = 0;
    for (char c : received) lines += c == '\n';
    // Only a new line feed restarts the timer; further bytes of the same line do not.
    if (lines != lineCount) {
      lineCount = lines;
      lineStarted = Clock::now();
    }
  }
}

void sendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that could end
    // the process. A partial send continues from `sent`.
    ssize_t count = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    sent += static_cast<std::size_t>(count);
  }
}

std::optional<LoopbackCallback> handleConnection(int fd, Clock::time_point loopDeadline,
                                                 const std::string& serviceOrigin) {
  int flags = fcntl(fd, F_GETFL);
  // readHead needs a blocking socket: on a non-blocking one recv would fail at once when no data
  // is there, which counts as a timeout.
  fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::optional<LoopbackCallback> callback;
  if (auto head = readHead(fd, loopDeadline)) {
    callback = parseLoopbackRequest(*head);
    if (callback) sendAll(fd, callback->code ? successAnswer(serviceOrigin) : waitingAnswer());
  }
  close(fd);
  return callback;
}

}  // namespace

std::variant<LoopbackListener, std::string> openLoopbackListener(std::uint16_t firstPort) {
  // `port` is wider than 16 bits so that it can reach 65536 and end the loop; a uint16_t would
  // wrap to 0.
  for (unsigned port = firstPort; port <= 65535; ++port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::string(std::strerror(errno));
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Any failure here moves on to the next port, whereas a failed socket() ends the search.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 16) != 0) {
      close(fd);
      continue;
    }
    // Non-blocking, so that accept4 returns at once and runAcceptLoop can keep checking its
    // deadline.
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
      // Copied before close, which may change errno.
      std::string error = std::strerror(errno);
      close(fd);
      return error;
    }
    return LoopbackListener{fd, static_cast<std::uint16_t>(port)};
  }
  return std::string("không tìm được cổng loopback trống");
}

std::optional<LoopbackCallback> runAcceptLoop(LoopbackListener listener, Clock::time_point deadline,
                                              const std::string& serviceOrigin) {
  std::optional<LoopbackCallback> result;
  while (Clock::now() < deadline) {
    int connection = accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
        std::this_thread::sleep_for(kAcceptPoll);
        continue;
      }
      break;
    }
    auto callback = handleConnection(connection, deadline, serviceOrigin);
    // Tests presence only, so an empty code ends the wait too.
    if (callback && callback->code) {
      result = std::move(callback);
      break;
    }
  }
  // Reached after a code, the deadline or an accept error alike; in the last two cases `result` is
  // still empty.
  close(listener.fd);
  return result;
}

}  // namespace kivo
