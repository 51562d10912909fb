// One running program per data folder. The first start holds a lock on the folder and listens on
// a socket beside it; a later start with the same folder asks that program to bring its window to
// the front and leaves, so two processes never write one web storage at once.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace kivo::shell {

// Where the program on `dataDir` listens. A socket address holds about a hundred bytes, so a
// folder too deep for it listens in the user's private runtime folder under a name made from
// the folder's path instead. Empty when neither fits.
std::string instanceSocketPath(const std::string& dataDir, const std::string& runtimeDir);

// The lock of the running program, and its listening socket (-1 when it does not listen).
// Both go with the object; the socket's file is removed then.
class InstanceLock {
 public:
  InstanceLock(int lockFd, int listenFd, std::string socketPath);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  int listenFd() const { return listenFd_; }

 private:
  int lockFd_;
  int listenFd_;
  std::string socketPath_;
};

struct InstanceClaim {
  enum class Outcome {
    kFirst,      // this process runs; `lock` is set
    kPresented,  // the running program showed its window
    kBusy,       // another program holds the folder and did not show its window in time
    kFailed,     // the lock file cannot be opened; `error` says why
  };
  Outcome outcome = Outcome::kFailed;
  std::unique_ptr<InstanceLock> lock;
  std::string error;
};

struct ClaimOptions {
  std::string dataDir;     // must exist
  std::string runtimeDir;  // XDG_RUNTIME_DIR or empty
  std::string startupId;   // handed to the running program so the desktop lets it take focus
  bool listen = true;      // false: hold the folder but take no requests (a screenshot run)
  bool askToPresent = true;
  // How long a later start waits for the running program to answer or to end: one that is
  // closing still holds the folder while it writes what the page held back.
  std::chrono::milliseconds patience{6000};
};

InstanceClaim claimInstance(const ClaimOptions& options);

// A request read from the listening socket: the client waits on `clientFd` for the answer.
struct PresentRequest {
  int clientFd = -1;
  std::string startupId;
};

// Accepts one waiting request (the socket is non-blocking). Empty when there is none or it is not
// a request this program makes; such a connection is closed.
std::optional<PresentRequest> acceptPresentRequest(int listenFd);

// Tells the waiting start whether the window was shown, and closes the connection.
void answerPresentRequest(PresentRequest& request, bool presented);

// The text of a request line, and its reading back: a startup id is kept only when it is short
// and printable.
std::string presentRequestLine(const std::string& startupId);
std::optional<std::string> parsePresentRequestLine(const std::string& line);

}  // namespace kivo::shell
