/*
 * Sends HTTP requests through the facility and checks what comes back: status, headers, text and
 * final URL on success, a worded error otherwise. Most tests use perform, which turns the callback
 * into a plain return value; the last one goes through a dispatcher with two worker threads, as a
 * command would. One server gives real answers and counts its hits, the other accepts connections
 * and stays silent, for the cases about waiting.
 */
#include "shell/http_facility.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>

#include "bridge/dispatcher.h"
#include "test_support.h"

namespace kivo::test {
namespace {

using shell::HttpFacilityRequest;

// Takes connections into its backlog and never reads or answers them.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which lets the system pick a free one at bind. getsockname then reads it
    // back, so it has to come after bind.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 16);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { close(); }
  // Resets the waiting connections: their requests fail at once.
  void close() {
    // Closing twice is harmless: the descriptor is set to -1, so the destructor does nothing after
    // an explicit close and cannot hit a number that was reused meanwhile.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/hang"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Blocks until the request's callback has run, so it must not be called on a thread that the
// callback needs.
bridge::Answer perform(const HttpFacilityRequest& request) {
  std::promise<bridge::Answer> answer;
  shell::performHttpFacilityRequest(
      net::HttpEngine::shared(), request,
      [&answer](bridge::Answer a) { answer.set_value(std::move(a)); });
  // A refused request may call back before performHttpFacilityRequest returns. That is fine, since
  // the promise keeps its value until the future is taken.
  auto future = answer.get_future();
  // A callback that never comes turns into a failed answer and does not hang the test run. The 30
  // seconds must stay well above the time limits that tests give their requests.
  if (future.wait_for(30s) != std::future_status::ready) return {false, nullptr, "no answer"};
  return future.get();
}

TEST(HttpFacilityTest, AnswersStatusHeadersTextAndTheUrlThatAnswered) {
  LoopbackServer server;
  // The first route only redirects, so a 200 with the manifest's text proves that the redirect was
  // followed, and the answered url must name the second address.
  server.routes().Get("/old", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("/manifest");
  });
  server.routes().Get("/manifest", [](const httplib::Request& req, httplib::Response& res) {
    res.set_header("X-Note", "Ti\xe1\xba\xbfng Vi\xe1\xbb\x87t");
    // Echoes the request header, which shows that it was sent again after the redirect.
    res.set_content("{\"v\":\"" + req.get_header_value("x-want") + "\"}", "application/json");
  });
  server.start();
  HttpFacilityRequest request;
  request.url = server.origin() + "/old";
  request.headers = {{"X-Want", "2.16"}};
  auto answer = perform(request);
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value["status"], 200);
  EXPECT_EQ(answer.value["data"], "{\"v\":\"2.16\"}");
  EXPECT_EQ(answer.value["url"], server.origin() + "/manifest");
  // Header names are looked up in lower case: the server sent "X-Note", the answer holds "x-note".
  // The value's UTF-8 bytes come through unchanged.
  EXPECT_EQ(answer.value["headers"]["content-type"], "application/json");
  EXPECT_EQ(answer.value["headers"]["x-note"], "Ti\xe1\xba\xbfng Vi\xe1\xbb\x87t");
}

TEST(HttpFacilityTest, RefusesWhatCannotBeSentBeforeSendingAnything) {
  LoopbackServer server;
  // Matches every path, so a request that slipped through would be answered and counted.
  server.routes().Get(".*", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("x", "text/plain");
  });
  server.start();
  // Line breaks in a method or header could start a new line in the request, so they are refused,
  // even a lone "\n". Errors show control bytes as escapes such as \x0D\x0A. For a bad value only
  // the header's name is given, not the value. The zero byte needs an explicit length of 3, or the
  // string would stop at "a".
  struct Case {
    std::string url;
    std::string method;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string error;
  } cases[] = {
      {"file:///etc/passwd",
       "GET",
       {},
       "url not allowed: only http and https requests can be made"},
      {server.origin(),
       "GET / HTTP/1.1\r\nX: y",
       {},
       "invalid HTTP method \"GET / HTTP/1.1\\x0D\\x0AX: y\""},
      {server.origin(), "", {}, "invalid HTTP method \"\""},
      {server.origin(),
       "GET",
       {{"X-Ok\r\nInjected", "1"}},
       "invalid HTTP header name \"X-Ok\\x0D\\x0AInjected\""},
      {server.origin(),
       "GET",
       {{"X-Note", "a\r\nInjected: 1"}},
       "invalid value for HTTP header \"X-Note\""},
      {server.origin(), "GET", {{"X-Note", "a\nb"}}, "invalid value for HTTP header \"X-Note\""},
      {server.origin(),
       "GET",
       {{"X-Note", std::string("a\0b", 3)}},
       "invalid value for HTTP header \"X-Note\""},
  };
  for (const auto& c : cases) {
    HttpFacilityRequest request;
    request.url = c.url;
    request.method = c.method;
    request.headers = c.headers;
    auto answer = perform(request);
    EXPECT_FALSE(answer.ok) << c.error;
    EXPECT_EQ(answer.error, c.error);
  }
  EXPECT_EQ(server.hits(), 0);
}

TEST(HttpFacilityTest, ABodyPastTheCapEndsTheRequestWithAnError) {
  LoopbackServer server;
  // Both routes send these 5000 bytes, the first with a known length, the second in chunks of 1000
  // whose total is not announced. The cap must therefore also work by counting what arrives.
  const std::string body(5000, 'b');
  server.routes().Get("/sized", [&body](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "text/plain");
  });
  server.routes().Get("/streamed", [&body](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [&body](size_t, httplib::DataSink& sink) {
      for (int i = 0; i < 5; ++i) sink.write(body.data(), 1000);
      sink.done();
      return true;
    });
  });
  server.start();
  for (const char* path : {"/sized", "/streamed"}) {
    HttpFacilityRequest request;
    request.url = server.origin() + path;
    // One byte below the size of the body has to fail; the exact size, tried next, has to pass, so
    // the cap itself is still allowed.
    request.maxBodyBytes = 4999;
    auto refused = perform(request);
    EXPECT_FALSE(refused.ok) << path;
    EXPECT_EQ(refused.error, "request failed: the response body is larger than 4999 bytes") << path;
    request.maxBodyBytes = 5000;
    auto whole = perform(request);
    ASSERT_TRUE(whole.ok) << path << ": " << whole.error;
    EXPECT_EQ(whole.value["data"], body) << path;
  }
}

TEST(HttpFacilityTest, ARequestThatGetsNoAnswerEndsAtItsTimeLimit) {
  SilentServer silent;
  HttpFacilityRequest request;
  request.url = silent.url();
  // The system completes the connection from the backlog, so connecting succeeds and it is the
  // wait for an answer that runs out. The limit is far below the 30 seconds of perform.
  request.timeoutSecs = 1;
  auto answer = perform(request);
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error.rfind("request failed: ", 0), 0u) << answer.error;
  EXPECT_NE(answer.error.find("timed out"), std::string::npos) << answer.error;
}

// The program serves every command from two threads; requests that hang must not hold them.
TEST(HttpFacilityTest, HungRequestsLeaveTheCommandThreadsFree) {
  auto table = std::make_shared<bridge::CommandTable>();
  table->add(shell::httpFacilityCommand(net::HttpEngine::shared()));
  table->add({"ping", {}, [](bridge::Call call) { call.resolve("pong"); }});
  bridge::Dispatcher dispatcher(table, std::make_shared<bridge::WorkerPool>(2));
  auto sink = std::make_shared<RecordingSink>();

  SilentServer silent;
  std::vector<std::future<bridge::Answer>> hung;
  // As many hanging requests as the pool has threads. If each kept its thread, none would be left
  // for the ping.
  for (int i = 0; i < 2; ++i) {
    // Shared with the callback, because the answer arrives long after this pass of the loop has
    // ended.
    auto promise = std::make_shared<std::promise<bridge::Answer>>();
    hung.push_back(promise->get_future());
    dispatcher.dispatch("http.request", Json{{"url", silent.url()}}, sink,
                        [promise](bridge::Answer a) { promise->set_value(std::move(a)); });
  }
  std::promise<bridge::Answer> pong;
  dispatcher.dispatch("ping", Json::object(), sink,
                      [&pong](bridge::Answer a) { pong.set_value(std::move(a)); });
  auto pongFuture = pong.get_future();
  ASSERT_EQ(pongFuture.wait_for(10s), std::future_status::ready) << "a short command waited";
  EXPECT_EQ(pongFuture.get().value, "pong");
  // A wait of zero seconds only asks for the state. Both requests must still be open, or the ping
  // might merely have run after they ended.
  for (auto& request : hung)
    EXPECT_EQ(request.wait_for(0s), std::future_status::timeout) << "the requests still hang";

  // Ends the hanging requests now, without waiting for their time limit; each must still deliver
  // an answer, and a failed one.
  silent.close();
  for (auto& request : hung) {
    ASSERT_EQ(request.wait_for(30s), std::future_status::ready);
    EXPECT_FALSE(request.get().ok);
  }
}

}  // namespace
}  // namespace kivo::test
