/*
 * Checks that one data folder is used by one running program at a time. A start claims the
 * folder's lock and listens on a socket; a later start on that folder asks through the socket for
 * the running window to be shown, or waits for the lock until its patience ends. The tests play
 * both sides in one process, with a background thread answering for the running program. The last
 * ones cover the socket's path and the request line without any claim.
 */
#include "shell/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

namespace kivo::shell {
namespace {

using namespace std::chrono_literals;
using Outcome = InstanceClaim::Outcome;

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    root_ = std::filesystem::temp_directory_path() /
            ("kivo-instance-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "a");
    std::filesystem::create_directories(root_ / "b");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Patience is how long a claim may wait before it gives up. Tests that expect a busy folder pass
  // a short one, so they end quickly.
  ClaimOptions on(const char* folder, std::chrono::milliseconds patience = 1500ms) {
    ClaimOptions options;
    options.dataDir = (root_ / folder).string();
    options.patience = patience;
    return options;
  }

  std::filesystem::path root_;
};

// Answers every request on `lock` in the background the way the window shell does.
class Answerer {
 public:
  Answerer(int listenFd, bool present)
      : thread_([this, listenFd, present] {
          while (!stop_) {
            if (auto request = acceptPresentRequest(listenFd)) {
              // The id is stored before the atomic counter goes up, so a test that reads the
              // counter first and sees the request can then read the plain string.
              startupId_ = request->startupId;
              ++requests_;
              answerPresentRequest(*request, present);
            }
            // Polls in short steps instead of blocking, so the stop flag is noticed soon.
            std::this_thread::sleep_for(10ms);
          }
        }) {}
  // After the join nothing uses the socket any more. An `Answerer` must therefore end before the
  // claim that owns the listening descriptor.
  ~Answerer() {
    stop_ = true;
    thread_.join();
  }
  int requests() const { return requests_; }
  std::string startupId() const { return startupId_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::string startupId_;
  // Declared last on purpose: members are initialised in this order, so the flag, counter and id
  // exist before the thread touches them.
  std::thread thread_;
};

TEST_F(SingleInstanceTest, ALaterStartOnTheSameFolderShowsTheRunningWindowAndLeaves) {
  InstanceClaim first = claimInstance(on("a"));
  ASSERT_EQ(first.outcome, Outcome::kFirst) << first.error;
  // Checked apart from the outcome, because a claim can be first without listening, in which case
  // the descriptor is -1.
  ASSERT_GE(first.lock->listenFd(), 0) << first.error;
  EXPECT_TRUE(std::filesystem::exists(root_ / "a" / "instance.sock"));
  // Declared after `first`, so it is destroyed before it and its thread stops while the descriptor
  // is still open.
  Answerer answerer(first.lock->listenFd(), true);

  ClaimOptions again = on("a");
  again.startupId = "launcher-42_TIME1234";
  InstanceClaim second = claimInstance(again);
  EXPECT_EQ(second.outcome, Outcome::kPresented);
  // A start that got the window shown owns nothing and has to exit, so it receives no lock.
  EXPECT_EQ(second.lock, nullptr);
  EXPECT_EQ(answerer.requests(), 1);
  EXPECT_EQ(answerer.startupId(), "launcher-42_TIME1234");
}

TEST_F(SingleInstanceTest, AnotherFolderStartsAnIndependentProgram) {
  InstanceClaim first = claimInstance(on("a"));
  InstanceClaim other = claimInstance(on("b"));
  EXPECT_EQ(first.outcome, Outcome::kFirst);
  EXPECT_EQ(other.outcome, Outcome::kFirst);
}

TEST_F(SingleInstanceTest, AClosingProgramIsWaitedForAndThenReplaced) {
  // Held by pointer so that the closing thread can end the claim at a chosen moment.
  auto first = std::make_unique<InstanceClaim>(claimInstance(on("a")));
  ASSERT_EQ(first->outcome, Outcome::kFirst);
  // It answers "no", as a program does that is shutting down; the second start must then keep
  // waiting and not count the window as shown.
  auto answerer = std::make_unique<Answerer>(first->lock->listenFd(), false);
  std::thread closer([&] {
    std::this_thread::sleep_for(400ms);
    // The answering thread is stopped before the claim is released, or it would go on using a
    // closed descriptor.
    answerer.reset();
    first.reset();
  });
  // The folder is let go after about 400 ms, well within the 4000 ms of patience, so this claim
  // ends as the first.
  InstanceClaim second = claimInstance(on("a", 4000ms));
  closer.join();
  ASSERT_EQ(second.outcome, Outcome::kFirst);
  // The departing program removed its socket before letting go of the folder, so the name
  // now belongs to the new one.
  EXPECT_TRUE(std::filesystem::exists(root_ / "a" / "instance.sock"));
  Answerer answerer2(second.lock->listenFd(), true);
  // A third start proves that the new socket really reaches the new owner, which the file's
  // existence alone would not.
  EXPECT_EQ(claimInstance(on("a")).outcome, Outcome::kPresented);
}

TEST_F(SingleInstanceTest, AProgramThatNeverAnswersLeavesTheStartBusyAfterItsPatience) {
  InstanceClaim first = claimInstance(on("a"));
  ASSERT_EQ(first.outcome, Outcome::kFirst);
  // It listens but never accepts: the request sits unanswered until the patience runs out.
  InstanceClaim second = claimInstance(on("a", 300ms));
  // Busy is kept apart from failed: the folder works but someone else holds it, and no lock is
  // returned.
  EXPECT_EQ(second.outcome, Outcome::kBusy);
  EXPECT_EQ(second.lock, nullptr);
}

// The two options are independent: `listen` decides whether others can reach this run,
// `askToPresent` whether it contacts a running program. With both off, the lock is still taken.
TEST_F(SingleInstanceTest, AScreenshotRunHoldsTheFolderWithoutListeningOrAsking) {
  ClaimOptions quiet = on("a");
  quiet.listen = false;
  quiet.askToPresent = false;
  InstanceClaim shot = claimInstance(quiet);
  ASSERT_EQ(shot.outcome, Outcome::kFirst);
  EXPECT_EQ(shot.lock->listenFd(), -1);
  EXPECT_FALSE(std::filesystem::exists(root_ / "a" / "instance.sock"));
  // There is no socket to ask through, so a normal start can do nothing but wait 200 ms and report
  // busy.
  EXPECT_EQ(claimInstance(on("a", 200ms)).outcome, Outcome::kBusy);

  InstanceClaim running = claimInstance(on("b"));
  Answerer answerer(running.lock->listenFd(), true);
  ClaimOptions shotOnB = on("b", 200ms);
  shotOnB.listen = false;
  shotOnB.askToPresent = false;
  EXPECT_EQ(claimInstance(shotOnB).outcome, Outcome::kBusy);
  // The running program answers requests, so a count of zero shows that the screenshot run sent
  // none and did not bring up its window.
  EXPECT_EQ(answerer.requests(), 0);
}

TEST_F(SingleInstanceTest, ASocketLeftByAProgramThatDiedDoesNotStopTheNextStart) {
  {
    // Leaving this block ends the claim and releases the folder, so the lock is free and the
    // socket's name can be bound again below.
    InstanceClaim crashed = claimInstance(on("a"));
    ASSERT_EQ(crashed.outcome, Outcome::kFirst);
  }
  // What a killed program leaves: the socket's file with nobody listening.
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (root_ / "a" / "instance.sock").string();
  // The address was zeroed, and at most its size less one is copied, so the path stays terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  // Binding creates the file and closing the descriptor does not remove it, which leaves a name
  // that nobody serves.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ::close(fd);

  InstanceClaim next = claimInstance(on("a"));
  ASSERT_EQ(next.outcome, Outcome::kFirst);
  // The next start must clear the stale name before it can bind, so a valid descriptor shows that
  // it did.
  EXPECT_GE(next.lock->listenFd(), 0) << next.error;
}

TEST_F(SingleInstanceTest, AFolderThatCannotHoldTheLockIsAnError) {
  // `SetUp` makes just "a" and "b", and claiming does not create a missing folder, so the lock
  // file cannot be opened.
  InstanceClaim claim = claimInstance(on("missing"));
  EXPECT_EQ(claim.outcome, Outcome::kFailed);
  EXPECT_NE(claim.error.find("instance.lock"), std::string::npos);
}

TEST(InstanceSocketPath, FitsTheAddressOrMovesToTheRuntimeFolder) {
  // A Linux socket address holds 108 bytes with the ending zero. This folder already has 11 + 120
  // = 131 characters before the socket's name is added.
  const std::string deep = "/home/user/" + std::string(120, 'd');
  const std::string deeper = "/home/user/" + std::string(130, 'd');
  EXPECT_EQ(instanceSocketPath("/home/user/.local/share/com.kivoapi.chat", "/run/user/1000"),
            "/home/user/.local/share/com.kivoapi.chat/instance.sock");

  const std::string moved = instanceSocketPath(deep, "/run/user/1000");
  EXPECT_EQ(moved.rfind("/run/user/1000/com.kivoapi.chat-", 0), 0u) << moved;
  EXPECT_LT(moved.size(), 108u);
  EXPECT_EQ(moved, instanceSocketPath(deep, "/run/user/1000"));  // every start finds it
  // The moved name depends on the data folder. If two long folders gave the same name, their
  // programs would answer for each other.
  EXPECT_NE(moved, instanceSocketPath(deeper, "/run/user/1000"));

  // An empty result means that there is no usable path: the runtime folder is unset, relative, or
  // itself too long at 121 characters.
  EXPECT_EQ(instanceSocketPath(deep, ""), "");
  EXPECT_EQ(instanceSocketPath(deep, "relative/run"), "");
  EXPECT_EQ(instanceSocketPath(deep, "/" + std::string(120, 'r')), "");
}

// An empty optional means that the line is no request. An empty id means a valid request whose id
// was absent or unusable, so the window is still shown.
TEST(PresentRequestLine, ReadsBackWhatALaterStartSends) {
  struct Case {
    std::string line;
    std::optional<std::string> id;
  } cases[] = {
      {"present", ""},
      {"present launcher-42_TIME1234", "launcher-42_TIME1234"},
      {"present " + std::string(201, 'x'), ""},  // an overlong id is dropped, not the request
      {"present two words", ""},                 // ids hold no spaces
      {"present \x1b[31m", ""},                  // nor control characters
      {"presently", std::nullopt},
      {"GET / HTTP/1.1", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parsePresentRequestLine(c.line), c.id) << c.line;
  const std::string sent = presentRequestLine("abc");
  ASSERT_EQ(sent.back(), '\n');
  // The sender ends the line with a newline and the parser expects it without one, so the reader
  // has to strip it first.
  EXPECT_EQ(parsePresentRequestLine(sent.substr(0, sent.size() - 1)), "abc");
}

}  // namespace
}  // namespace kivo::shell
