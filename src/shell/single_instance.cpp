/*
 * Lets one process hold a data folder and others signal it. claimInstance tries a file lock: the
 * winner may open a Unix socket and keeps both in an InstanceLock, while a loser connects, sends a
 * "present" line and waits for "ok", trying both again until its patience runs out. On the
 * holder's side acceptPresentRequest reads such a line and hands over the open connection, which
 * must then go to answerPresentRequest to be answered and closed.
 */
#include "shell/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

#include "host_options.h"

namespace kivo::shell {

namespace {

constexpr const char* kLockFile = "/instance.lock";
constexpr const char* kSocketFile = "/instance.sock";
constexpr const char* kRequestWord = "present";
constexpr std::size_t kMaxStartupId = 200;
constexpr std::size_t kMaxLine = 512;
constexpr int kRequestReadMs = 500;
constexpr auto kAnswerWait = std::chrono::milliseconds(1000);
constexpr auto kRetryPause = std::chrono::milliseconds(100);

// One byte of sun_path is kept for the closing NUL.
constexpr std::size_t kMaxSocketPath = sizeof(sockaddr_un{}.sun_path) - 1;

// Both processes must derive the same socket name from the same folder, so the hash depends on
// nothing but the bytes of the text. The multiplication wraps at 64 bits by design.
std::uint64_t fnv1a(const std::string& text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

bool fillAddress(const std::string& path, sockaddr_un& address) {
  if (path.empty() || path.size() > kMaxSocketPath) return false;
  // The zeroed buffer supplies the NUL that the memcpy below does not copy.
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

int listenOn(const std::string& path) {
  sockaddr_un address;
  if (!fillAddress(path, address)) return -1;
  // Only the lock holder gets here, so a file left by a program that died is never in use.
  ::unlink(path.c_str());
  // Non-blocking, so that accepting with no client waiting returns at once instead of stalling the
  // caller.
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(fd, 4) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads one line of at most kMaxLine bytes, waiting at most `timeoutMs` for each piece.
std::optional<std::string> readLine(int fd, int timeoutMs) {
  std::string line;
  char buffer[128];
  while (line.size() <= kMaxLine) {
    pollfd p{fd, POLLIN, 0};
    // Zero is a timeout and a negative result an error; both give up on the line.
    if (::poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
    ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    // Zero means the peer closed the connection. Text received without its line break is dropped,
    // not taken as a line.
    if (n <= 0) return std::nullopt;
    line.append(buffer, static_cast<std::size_t>(n));
    // Bytes after the line break are discarded, so a connection carries one line each way.
    if (auto end = line.find('\n'); end != std::string::npos) return line.substr(0, end);
  }
  return std::nullopt;
}

bool sendAll(int fd, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    // A client that gave up must not end this program with SIGPIPE.
    ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    // On a non-blocking socket a full send buffer also ends here as a failure; there is no wait
    // for room.
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Asks the program listening on `path` to show its window; true once it says it did.
bool askToPresent(const std::string& path, const std::string& startupId,
                  std::chrono::milliseconds wait) {
  sockaddr_un address;
  if (!fillAddress(path, address)) return false;
  // Non-blocking, so a full queue at the listener makes connect fail at once. The caller then
  // simply tries again after its pause.
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  bool presented = false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      sendAll(fd, presentRequestLine(startupId))) {
    auto answer = readLine(fd, static_cast<int>(wait.count()));
    // "closing", a timeout and a broken connection all count as not presented, which sends
    // claimInstance back to the lock that the other process may soon release.
    presented = answer && *answer == "ok";
  }
  ::close(fd);
  return presented;
}

}  // namespace

// Prefers the socket beside the data and falls back to the runtime folder when that path exceeds
// the address limit. An empty result makes fillAddress fail, so listening and asking both fail
// without touching a file.
std::string instanceSocketPath(const std::string& dataDir, const std::string& runtimeDir) {
  std::string beside = dataDir + kSocketFile;
  if (beside.size() <= kMaxSocketPath) return beside;
  // A relative folder would resolve against each process's own working directory, and the two
  // could miss each other.
  if (runtimeDir.empty() || runtimeDir[0] != '/') return {};
  // Sixteen hex digits and the closing NUL.
  char hash[17];
  std::snprintf(hash, sizeof(hash), "%016llx", static_cast<unsigned long long>(fnv1a(dataDir)));
  std::string runtime = runtimeDir + "/" + HostConfiguration::kIdentifier + "-" + hash + ".sock";
  return runtime.size() <= kMaxSocketPath ? runtime : std::string();
}

// Takes ownership of both descriptors; the caller must not close them afterwards.
InstanceLock::InstanceLock(int lockFd, int listenFd, std::string socketPath)
    : lockFd_(lockFd), listenFd_(listenFd), socketPath_(std::move(socketPath)) {}

InstanceLock::~InstanceLock() {
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    // Before the lock goes: afterwards the name may already belong to the next program.
    ::unlink(socketPath_.c_str());
  }
  // Closing the descriptor releases the lock, so this comes last.
  if (lockFd_ >= 0) ::close(lockFd_);
}

InstanceClaim claimInstance(const ClaimOptions& options) {
  InstanceClaim claim;
  const std::string lockPath = options.dataDir + kLockFile;
  // The lock belongs to the open file, so a child program inheriting the descriptor could keep the
  // folder held after this process ends; O_CLOEXEC prevents that. The file itself stays on disk:
  // if it were removed, two processes could each lock a different file of the same name.
  int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd < 0) {
    claim.error = "cannot open " + lockPath + ": " + std::strerror(errno);
    return claim;
  }
  const std::string socketPath = instanceSocketPath(options.dataDir, options.runtimeDir);
  // Fixed once, before the first try, so all rounds together share one allowance.
  const auto deadline = std::chrono::steady_clock::now() + options.patience;
  for (;;) {
    if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
      int listenFd = options.listen ? listenOn(socketPath) : -1;
      // Failing to listen does not cost the claim: the outcome is still kFirst, with the error
      // text as a warning. Check the outcome, not the text, to learn whether the claim succeeded.
      if (options.listen && listenFd < 0)
        claim.error = "later starts cannot reach this one: no socket at \"" + socketPath + "\"";
      claim.outcome = InstanceClaim::Outcome::kFirst;
      claim.lock = std::make_unique<InstanceLock>(lockFd, listenFd, socketPath);
      return claim;
    }
    // EWOULDBLOCK means another process holds the lock, and EINTR is worth another round. Other
    // errors leave the outcome at its default, kFailed.
    if (errno != EWOULDBLOCK && errno != EINTR) {
      claim.error = "cannot lock " + lockPath + ": " + std::strerror(errno);
      ::close(lockFd);
      return claim;
    }
    const auto now = std::chrono::steady_clock::now();
    // May be negative, since the pause at the end of a round can run past the deadline. The clamp
    // below turns 5900 ms into 1000, 300 into 300 and -20 into 1; a negative timeout would make
    // poll wait without limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    if (options.askToPresent &&
        askToPresent(socketPath, options.startupId,
                     std::max(std::chrono::milliseconds(1), std::min(kAnswerWait, left)))) {
      claim.outcome = InstanceClaim::Outcome::kPresented;
      ::close(lockFd);
      return claim;
    }
    // Tested after the attempts, so even zero patience gives one try at the lock and, when
    // enabled, one request.
    if (std::chrono::steady_clock::now() >= deadline) {
      claim.outcome = InstanceClaim::Outcome::kBusy;
      ::close(lockFd);
      return claim;
    }
    std::this_thread::sleep_for(kRetryPause);
  }
}

std::string presentRequestLine(const std::string& startupId) {
  std::string line = kRequestWord;
  if (!startupId.empty()) line += " " + startupId;
  return line + "\n";
}

// Nullopt means the line is not a request; an empty string means a valid request without a usable
// id. "present" gives "", "present abc" gives "abc", and "presently" gives nullopt.
std::optional<std::string> parsePresentRequestLine(const std::string& line) {
  const std::string word = kRequestWord;
  if (line.compare(0, word.size(), word) != 0) return std::nullopt;
  if (line.size() == word.size()) return std::string();
  if (line[word.size()] != ' ') return std::nullopt;
  std::string id = line.substr(word.size() + 1);
  // A bad id costs only the id: the window can still be presented without it.
  if (id.size() > kMaxStartupId) return std::string();
  for (unsigned char c : id)
    if (c <= 0x20 || c >= 0x7f) return std::string();
  return id;
}

std::optional<PresentRequest> acceptPresentRequest(int listenFd) {
  // On Linux the accepted socket does not inherit the listener's non-blocking mode. readLine polls
  // before each read, which bounds the wait for a silent client.
  int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return std::nullopt;
  auto line = readLine(client, kRequestReadMs);
  auto id = line ? parsePresentRequestLine(*line) : std::nullopt;
  if (!id) {
    ::close(client);
    return std::nullopt;
  }
  // The descriptor now belongs to the caller and stays open until answerPresentRequest closes it.
  return PresentRequest{client, *id};
}

void answerPresentRequest(PresentRequest& request, bool presented) {
  if (request.clientFd < 0) return;
  // The result is ignored because the client may have given up; the connection is closed either
  // way.
  sendAll(request.clientFd, presented ? "ok\n" : "closing\n");
  ::close(request.clientFd);
  // Makes a second call harmless: it returns early instead of closing a number the system may have
  // reused.
  request.clientFd = -1;
}

}  // namespace kivo::shell
