/*
 * Runs the whole device login against a loopback service, with a simulated browser in place of the
 * real one. The login posts to authorize, the fixture's opener picks the redirect address out of
 * that request and starts the test's visit on another thread, and the visit brings a code to the
 * login's own listener, which the login then exchanges at the callback route. The canned answers,
 * their statuses and the visit are fixture members, so a test sets them before it calls login.
 * What the service received is kept under a mutex for checking afterwards.
 */
#include "commands/device_login.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <thread>

#include "test_support.h"

namespace kivo::test {
namespace {

// A service that starts logins and exchanges codes, and a browser that visits
// the loopback listener the way the test says.
class DeviceLoginTest : public ::testing::Test {
 protected:
  using Visit = std::function<void(const std::string& redirectUri)>;

  // The handlers run on the server's threads, hence the lock around the members they share with
  // the test. Statuses and answers are read at request time, so a test can change them after the
  // server has started.
  void SetUp() override {
    service_.routes().Post("/v1/device/authorize",
                           [this](const httplib::Request& req, httplib::Response& res) {
                             std::lock_guard lock(mutex_);
                             authorizeBody_ = Json::parse(req.body);
                             res.status = authorizeStatus_;
                             res.set_content(authorizeAnswer_, "application/json");
                           });
    service_.routes().Post("/v1/device/callback",
                           [this](const httplib::Request& req, httplib::Response& res) {
                             std::lock_guard lock(mutex_);
                             callbackBody_ = Json::parse(req.body);
                             res.status = callbackStatus_;
                             res.set_content(callbackAnswer_, "application/json");
                           });
    service_.start();
  }

  // Lets visits that are still running finish before the fixture's members go away. Waiting again
  // on a finished one returns at once.
  void TearDown() override {
    for (auto& visit : visits_) visit.wait();
  }

  DeviceLoginContext context() {
    DeviceLoginContext context;
    context.config = ServiceConfig::fromOrigin(service_.origin(), "");
    context.engine = &net::HttpEngine::shared();
    // Plays the browser. It reports success even when no visit is set, which is how a test gets a
    // login nobody comes back to.
    context.openUrl = [this](const std::string& url) -> std::optional<std::string> {
      opened_.push_back(url);
      std::string redirectUri;
      {
        // The lock covers just this read and is released before the visit starts.
        std::lock_guard lock(mutex_);
        redirectUri = authorizeBody_.value("redirect_uri", "");
      }
      // The visit gets its own thread so that the opener returns at once instead of holding up the
      // login until the listener has answered.
      if (visit_) visits_.push_back(std::async(std::launch::async, visit_, redirectUri));
      return std::nullopt;
    };
    return context;
  }

  bridge::Answer login(Json args, std::chrono::milliseconds limit = 15s) {
    PendingCall pending("device_login", std::move(args));
    deviceLogin(context(), pending.call());
    return pending.wait(limit);
  }

  // The base URL ends in a slash on purpose: the service's routes match only if the login drops it
  // before adding its path. Passing nullopt leaves timeoutSecs out altogether, which differs from
  // sending null.
  Json loginArgs(std::string state = "s1", std::optional<int> timeout = 5) {
    Json args{{"baseUrl", service_.origin() + "/v1/"}, {"state", state}};
    if (timeout) args["timeoutSecs"] = *timeout;
    return args;
  }

  // A raw connection to the listener on `port`, for visitors that are no browser.
  static int connectTo(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value. The
    // caller owns the returned descriptor and must close it.
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
  }

  // Visits the listener with `query` appended to the callback path.
  static httplib::Result visit(const std::string& redirectUri, const std::string& pathAndQuery) {
    auto hostStart = redirectUri.find("//") + 2;
    std::string hostPort =
        redirectUri.substr(hostStart, redirectUri.find('/', hostStart) - hostStart);
    httplib::Client browser("http://" + hostPort);
    // The client doesn't follow redirects unless told to, so the caller sees the listener's own
    // status, such as 302. The call blocks until the listener answers.
    return browser.Get(pathAndQuery.c_str());
  }

  LoopbackServer service_;
  std::mutex mutex_;
  Json authorizeBody_;
  Json callbackBody_;
  int authorizeStatus_ = 200;
  int callbackStatus_ = 200;
  std::string authorizeAnswer_ =
      R"({"device_code":"d","user_code":"U","verification_uri":"https://kivo.example/connect",)"
      R"("verification_uri_complete":"https://kivo.example/connect?c=U","expires_in":600,"interval":5})";
  // The "extra" member must not show up in the login's answer, which carries only the known user
  // fields.
  std::string callbackAnswer_ =
      R"({"token":"tok","user":{"id":7,"email":"a@b.c","name":"An","balance_micros":1500000,)"
      R"("balance_credits":1.5,"balance_vnd":37500,"extra":true}})";
  std::vector<std::string> opened_;
  Visit visit_;
  std::vector<std::future<void>> visits_;
};

TEST_F(DeviceLoginTest, ExchangesTheCodeTheBrowserBringsBack) {
  // Carries the status over from the visiting thread; get() waits for it, as the login may answer
  // before the visit has returned.
  std::promise<int> statusOfCallback;
  visit_ = [&](const std::string& redirectUri) {
    auto result = visit(redirectUri, "/callback?code=c%2F1&state=s1");
    statusOfCallback.set_value(result ? result->status : -1);
  };
  auto answer = login(loginArgs());
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value, Json::parse(R"({"token":"tok","user":{"id":7,"email":"a@b.c",)"
                                      R"("name":"An","balance_micros":1500000,)"
                                      R"("balance_credits":1.5,"balance_vnd":37500}})"));
  EXPECT_EQ(statusOfCallback.get_future().get(), 302);
  // The code came as "c%2F1" and is exchanged in its decoded form.
  EXPECT_EQ(callbackBody_, (Json{{"code", "c/1"}}));
  EXPECT_EQ(authorizeBody_["client_name"], "KivoAPI Chat (Windows)");
  EXPECT_EQ(authorizeBody_["state"], "s1");
  std::string redirect = authorizeBody_["redirect_uri"];
  ASSERT_EQ(redirect.rfind("http://127.0.0.1:", 0), 0u);
  int port = std::stoi(redirect.substr(17));
  EXPECT_GE(port, 49152);
  EXPECT_EQ(redirect, "http://127.0.0.1:" + std::to_string(port) + "/callback");
  EXPECT_EQ(opened_, std::vector<std::string>{"https://kivo.example/connect?c=U"});
}

TEST_F(DeviceLoginTest, RequestsWithoutACodeGetTheWaitingPageAndTheWaitGoesOn) {
  std::promise<int> faviconStatus;
  visit_ = [&](const std::string& redirectUri) {
    // This visit must come first: the callback after it ends the wait. A request without a code
    // gets status 200, not the 302 of a finished login.
    auto favicon = visit(redirectUri, "/favicon.ico");
    faviconStatus.set_value(favicon ? favicon->status : -1);
    visit(redirectUri, "/callback?code=late&state=s1");
  };
  auto answer = login(loginArgs());
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(faviconStatus.get_future().get(), 200);
  EXPECT_EQ(callbackBody_, (Json{{"code", "late"}}));
}

TEST_F(DeviceLoginTest, OpensTheShortVerificationPageWhenTheCompleteOneIsEmpty) {
  authorizeAnswer_ =
      R"({"device_code":"d","user_code":"U","verification_uri":"https://kivo.example/connect",)"
      R"("verification_uri_complete":"","expires_in":600,"interval":5})";
  visit_ = [](const std::string& redirectUri) { visit(redirectUri, "/callback?code=c&state=s1"); };
  ASSERT_TRUE(login(loginArgs()).ok);
  EXPECT_EQ(opened_, std::vector<std::string>{"https://kivo.example/connect"});
}

TEST_F(DeviceLoginTest, IgnoresCallbacksWithoutThisLoginsStateAndGoesOnWaiting) {
  std::vector<int> strayStatuses;
  visit_ = [&](const std::string& redirectUri) {
    // One stray has the wrong state and the other has none. Were either accepted, the exchanged
    // code would be "evil".
    for (const char* stray : {"/callback?code=evil&state=x", "/callback?code=evil"}) {
      auto result = visit(redirectUri, stray);
      strayStatuses.push_back(result ? result->status : -1);
    }
    visit(redirectUri, "/callback?code=right&state=y");
  };
  auto answer = login(loginArgs("y"));
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(callbackBody_, (Json{{"code", "right"}})) << "only the right code is exchanged";
  // The visiting thread fills strayStatuses without a lock, so it has to be finished before the
  // vector is read.
  for (auto& visit : visits_) visit.wait();
  EXPECT_EQ(strayStatuses, (std::vector<int>{200, 200})) << "strays get the waiting page";
}

// Connections that never finish their request, held open for the whole login: the right
// callback must still be served within the login's five seconds.
TEST_F(DeviceLoginTest, ASlowConnectionDoesNotHoldOffTheCallback) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;  // sent one per 200 ms, then the connection stays open
  } cases[] = {
      {"sends nothing", {}},
      {"sends its head a line at a time",
       {"GET /?code=slow&state=s1 HTTP/1.1\r\n", "A: 1\r\n", "B: 2\r\n", "C: 3\r\n", "D: 4\r\n"}},
  };
  // The second case spends a second on its five pieces and never sends the blank line that ends a
  // head. Its first line already names a code and the right state, yet "slow" must not be
  // exchanged.
  for (const auto& c : cases) {
    // Keeps the slow connection open until the login has answered; closing it earlier would free
    // the listener and prove nothing.
    std::atomic<bool> answered{false};
    visit_ = [&](const std::string& redirectUri) {
      int port = std::stoi(redirectUri.substr(redirectUri.rfind(':') + 1));
      int slow = connectTo(port);
      for (const auto& piece : c.pieces) {
        std::this_thread::sleep_for(200ms);
        ::send(slow, piece.data(), piece.size(), MSG_NOSIGNAL);
      }
      visit(redirectUri, "/callback?code=fast&state=s1");
      while (!answered) std::this_thread::sleep_for(20ms);
      ::close(slow);
    };
    // Cleared so that the code from the first case can't pass for that of the second.
    callbackBody_ = nullptr;
    auto answer = login(loginArgs("s1", 5));
    // Must be set before the wait below, or the visit would loop forever. Both come before the
    // ASSERT, which leaves the test while the visit still refers to locals of this loop.
    answered = true;
    for (auto& visit : visits_) visit.wait();
    visits_.clear();
    ASSERT_TRUE(answer.ok) << c.name << ": " << answer.error;
    EXPECT_EQ(callbackBody_, (Json{{"code", "fast"}})) << c.name;
  }
}

TEST_F(DeviceLoginTest, GivesUpWhenNoBrowserComesBackInTime) {
  auto started = std::chrono::steady_clock::now();
  auto answer = login(loginArgs("s1", 1));
  auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error, "hết thời gian chờ kết nối");
  // The limits bracket the one second timeout: the login must neither give up early nor linger. A
  // steady clock keeps changes of the system time out of the measurement.
  EXPECT_GE(waited, 900ms);
  EXPECT_LT(waited, 2500ms);
}

TEST_F(DeviceLoginTest, WaitsFiveMinutesByDefault) {
  // A missing timeoutSecs and an explicit null must both give the default. The test sees only that
  // the wait outlasts 1.5 seconds, not its full length.
  for (Json args :
       {loginArgs("s1", std::nullopt),
        Json{{"baseUrl", service_.origin() + "/v1"}, {"state", "s1"}, {"timeoutSecs", nullptr}}}) {
    PendingCall pending("device_login", args);
    deviceLogin(context(), pending.call());
    // Still waiting well after a short timeout would have ended it; a visit then completes it.
    EXPECT_FALSE(pending.answeredWithin(1500ms));
    // No visit is set here, so the opener only records the page and the test itself plays the
    // browser once the check above is done.
    visit(authorizeBody_["redirect_uri"], "/callback?code=c&state=s1");
    EXPECT_TRUE(pending.wait().ok);
  }
}

TEST_F(DeviceLoginTest, ChecksTheBaseUrlBeforeAnything) {
  for (std::string base : {"ftp://kivoapi.com/v1", "HTTPS://kivoapi.com/v1", "kivoapi.com"}) {
    auto answer = login(Json{{"baseUrl", base}, {"state", "s"}, {"timeoutSecs", 1}});
    EXPECT_EQ(answer.error, "base_url phải là http/https") << base;
  }
  EXPECT_EQ(service_.hits(), 0);
}

TEST_F(DeviceLoginTest, ReportsEachFailingStepWithItsOwnText) {
  struct Case {
    std::string name;
    int authorizeStatus;
    std::string authorizeAnswer;
    int callbackStatus;
    std::string callbackAnswer;
    std::string expected;
  };
  const std::string goodCallback = callbackAnswer_;
  const std::string goodAuthorize = authorizeAnswer_;
  // Each case breaks one step and leaves the other answer good. An id of "7" in quotes is an error
  // here, not converted or read as 0.
  const std::vector<Case> cases = {
      {"authorize refused", 500, R"({"error":{"message":"down"}})", 200, goodCallback,
       "device/authorize thất bại: HTTP 500: down"},
      {"authorize incomplete", 200, R"({"device_code":"d"})", 200, goodCallback,
       "device/authorize trả về dữ liệu lỗi: missing field `user_code`"},
      {"authorize not json", 200, "<html>", 200, goodCallback,
       "device/authorize trả về dữ liệu lỗi: "},
      {"callback refused", 200, goodAuthorize, 400, R"({"message":"expired"})",
       "device/callback thất bại: HTTP 400: expired"},
      {"callback without user", 200, goodAuthorize, 200, R"({"token":"t"})",
       "device/callback trả về dữ liệu lỗi: missing field `user`"},
      {"user id not a number", 200, goodAuthorize, 200,
       R"({"token":"t","user":{"id":"7","email":"","name":"","balance_micros":0,)"
       R"("balance_credits":0,"balance_vnd":0}})",
       "device/callback trả về dữ liệu lỗi: user: invalid type for field `id`"},
  };
  for (const auto& c : cases) {
    authorizeStatus_ = c.authorizeStatus;
    authorizeAnswer_ = c.authorizeAnswer;
    callbackStatus_ = c.callbackStatus;
    callbackAnswer_ = c.callbackAnswer;
    visit_ = [](const std::string& redirectUri) {
      visit(redirectUri, "/callback?code=c&state=s1");
    };
    auto answer = login(loginArgs("s1", 2));
    EXPECT_FALSE(answer.ok) << c.name;
    // Only the start is compared, so a case can leave the end of the text open, as the "<html>"
    // one does.
    EXPECT_EQ(answer.error.rfind(c.expected, 0), 0u) << c.name << ": " << answer.error;
  }
}

TEST_F(DeviceLoginTest, ReportsAnUnreachableService) {
  // Has no trailing slash, because the error text repeats the base followed by the path.
  std::string base = "http://127.0.0.1:" + std::to_string(closedPort()) + "/v1";
  auto answer = login(Json{{"baseUrl", base}, {"state", "s"}, {"timeoutSecs", 1}});
  EXPECT_EQ(answer.error.rfind("không kết nối được " + base + "/device/authorize: ", 0), 0u)
      << answer.error;
}

TEST_F(DeviceLoginTest, RefusesToOpenAVerificationPageThatIsNotWeb) {
  authorizeAnswer_ =
      R"({"device_code":"d","user_code":"U","verification_uri":"",)"
      R"("verification_uri_complete":"file:///etc/passwd","expires_in":600,"interval":5})";
  auto answer = login(loginArgs("s1", 1));
  EXPECT_EQ(answer.error, "chỉ cho phép mở http/https");
  // The empty list shows that the address is checked before the opener is called.
  EXPECT_TRUE(opened_.empty());
}

}  // namespace
}  // namespace kivo::test
