/*
 * Runs streamFetch against servers on loopback and checks both halves of its result: the answer,
 * with request id, status and headers, and the events that reach the call's sink after it. A
 * fixture test builds a PendingCall, passes it through fetch() and then collects the body with
 * streamedBody(). The id in the answer ties the two halves together, since the events carry the
 * same one. Chunk events bring the body, and one event with a status and no chunk closes the
 * stream. The PendingCall has to stay in scope until that closing event, because its sink is read
 * after the answer has come.
 */
#include "commands/stream_fetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "net/http_engine.h"
#include "test_support.h"
#include "text/base64_lenient.h"

namespace kivo::test {
namespace {

class StreamFetchTest : public ::testing::Test {
 protected:
  // The context points at the fixture's ids_, so several calls in one test draw from the same
  // counter. With the default config a test pins no address of its own.
  StreamFetchContext context(ServiceConfig config = {}) {
    return StreamFetchContext{std::move(config), &net::HttpEngine::shared(), &ids_};
  }

  // Runs stream_fetch and waits for its answer.
  bridge::Answer fetch(PendingCall& pending, ServiceConfig config = {}) {
    streamFetch(context(std::move(config)), pending.call());
    return pending.wait();
  }

  // The body is a JSON array of byte values rather than text: {104, 105} stands for "hi". An empty
  // array means no bytes.
  static Json args(std::string method, std::string url, Json body = Json::array(),
                   Json headers = Json::object()) {
    return Json{{"method", method}, {"url", url}, {"headers", headers}, {"body", body}};
  }

  // Waits for the end event and returns the body the chunks carried.
  static std::string streamedBody(RecordingSink& sink, std::uint32_t id) {
    std::string body;
    // At most 1000 rounds of 10 ms, so about 10 s. If the end event never comes, the loop simply
    // runs out and the checks below fail, because the last event is then still a chunk or there is
    // none. An event without "chunk" counts as the end, so this helper does not suit calls that
    // ask for base64 chunks.
    for (int waited = 0; waited < 1000; ++waited) {
      auto events = sink.events();
      if (!events.empty() && !events.back().payload.contains("chunk")) break;
      std::this_thread::sleep_for(10ms);
    }
    auto events = sink.events();
    EXPECT_FALSE(events.empty());
    for (std::size_t i = 0; i < events.size(); ++i) {
      const auto& e = events[i];
      EXPECT_EQ(e.name, "stream-response");
      EXPECT_EQ(e.payload["request_id"], id);
      bool last = i + 1 == events.size();
      if (last) {
        // Compares the whole object, so an extra field in the end event fails too. The status here
        // is 0 whatever the HTTP status was; that one is only in the answer.
        EXPECT_EQ(e.payload, (Json{{"request_id", id}, {"status", 0}}));
      } else {
        EXPECT_FALSE(e.payload.contains("status"));
        body += bytesOf(e.payload["chunk"]);
      }
    }
    return body;
  }

  // Takes the arguments by value and returns the changed copy, so it can wrap args() directly in a
  // call or a table row.
  static Json withEncoding(Json args, std::string encoding) {
    args["chunk_encoding"] = std::move(encoding);
    return args;
  }

  // googletest builds a new fixture for each test, so this counter starts over at 0. That is why
  // tests can expect id 0 for their first call.
  RequestIdCounter ids_;
};

TEST(RequestIdCounterTest, StartsAtZeroAndWrapsAfterTheLargestId) {
  RequestIdCounter fresh;
  EXPECT_EQ(fresh.next(), 0u);
  EXPECT_EQ(fresh.next(), 1u);
  // 4294967295 is the largest 32-bit unsigned value. It must still be handed out as an id before
  // the counter goes back to 0.
  RequestIdCounter nearEnd(4294967295u);
  EXPECT_EQ(nearEnd.next(), 4294967295u);
  EXPECT_EQ(nearEnd.next(), 0u);
}

TEST_F(StreamFetchTest, AnswersHeadThenStreamsBodyWithTheCallsId) {
  LoopbackServer server;
  server.routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("hello body", "text/plain");
  });
  server.start();

  PendingCall first("stream_fetch", args("GET", server.origin() + "/hello"));
  auto answer = fetch(first);
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value["request_id"], 0);
  EXPECT_EQ(answer.value["status"], 200);
  EXPECT_EQ(answer.value["status_text"], "OK");
  EXPECT_EQ(answer.value["headers"]["content-type"], "text/plain");
  EXPECT_EQ(streamedBody(*first.sink(), 0), "hello body");

  // The second call shares the counter but has its own sink. It must get id 1, and streamedBody()
  // fails if an event with id 0 turns up in this sink.
  PendingCall second("stream_fetch", args("GET", server.origin() + "/hello"));
  EXPECT_EQ(fetch(second).value["request_id"], 1);
  EXPECT_EQ(streamedBody(*second.sink(), 1), "hello body");
}

TEST_F(StreamFetchTest, ChunksComeAsBase64TextWhenTheCallerAsks) {
  std::string body;
  // Since 7 and 256 share no factor, the low byte of i * 7 runs through all 256 values before it
  // repeats: i = 36 gives 252, i = 37 gives 259, which is stored as 3. The body therefore holds
  // zero bytes and bytes that are not valid text.
  for (int i = 0; i < 70000; ++i) body.push_back(static_cast<char>(i * 7));
  LoopbackServer server;
  server.routes().Get("/bytes", [&body](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/octet-stream");
  });
  server.start();

  PendingCall pending("stream_fetch",
                      withEncoding(args("GET", server.origin() + "/bytes"), "base64"));
  ASSERT_TRUE(fetch(pending).ok);
  // Waits for "status" instead of calling streamedBody(), which would take the first
  // "chunk_base64" event for the end because it has no "chunk" field.
  for (int waited = 0; waited < 1000; ++waited) {
    auto events = pending.sink()->events();
    if (!events.empty() && events.back().payload.contains("status")) break;
    std::this_thread::sleep_for(10ms);
  }
  std::string received;
  auto events = pending.sink()->events();
  // At least one chunk and the end event. The loop below leaves out the last event, which is
  // checked on its own.
  ASSERT_GE(events.size(), 2u);
  for (std::size_t i = 0; i + 1 < events.size(); ++i) {
    const Json& payload = events[i].payload;
    EXPECT_FALSE(payload.contains("chunk"));
    // Each event is decoded by itself and the bytes are joined, so no base64 group may be split
    // across two events. A chunk that does not decode adds "?" and shows up in the comparison with
    // body.
    received += decodeBase64Lenient(payload["chunk_base64"].get<std::string>()).value_or("?");
  }
  EXPECT_EQ(events.back().payload, (Json{{"request_id", 0}, {"status", 0}}));
  EXPECT_EQ(received, body);
}

TEST_F(StreamFetchTest, ErrorStatusIsAResponseAndNeverFallsBack) {
  LoopbackServer server;
  server.routes().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_header("X-Reason", "gone");
    res.set_content("not here", "text/plain");
  });
  server.start();

  PendingCall pending("stream_fetch", args("GET", server.origin() + "/missing"));
  auto answer = fetch(pending);
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value["status"], 404);
  // The text is expected to be "OK" even for a 404, so callers have to judge by the number in
  // "status".
  EXPECT_EQ(answer.value["status_text"], "OK");
  EXPECT_EQ(answer.value["headers"]["x-reason"], "gone");
  EXPECT_EQ(streamedBody(*pending.sink(), 0), "not here");
  // A retry through the fallback would have made this 2.
  EXPECT_EQ(server.hits(), 1);
}

TEST_F(StreamFetchTest, SendsABodyOnlyForPostPutAndPatch) {
  struct Case {
    std::string method;
    Json body;
    std::string expectedLength;  // "" = no Content-Length header
    std::string expectedBody;
  };
  // GET and DELETE are given a body that must not be sent, while an empty POST must still announce
  // length 0. The PATCH row passes an explicit size of 2, because a std::string built from the
  // bare literal would stop at its leading zero byte.
  const std::vector<Case> cases = {
      {"GET", Json::array({104, 105}), "", ""},
      {"DELETE", Json::array({104, 105}), "", ""},
      {"POST", Json::array(), "0", ""},
      {"POST", Json::array({104, 105}), "2", "hi"},
      {"PUT", Json::array({104, 105}), "2", "hi"},
      {"PATCH", Json::array({0, 255}), "2", std::string("\0\xff", 2)},
  };
  LoopbackServer server;
  std::mutex mutex;
  std::string seenLength, seenBody, seenType;
  bool seenTypeHeader = false;
  // Runs on a server thread, so the values it notes are written and read under the mutex.
  // get_header_value() gives "" for a header that is absent, which is how the table expresses "no
  // header".
  auto record = [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    seenLength = req.get_header_value("Content-Length");
    seenBody = req.body;
    seenTypeHeader = req.has_header("Content-Type");
    res.set_content("ok", "text/plain");
  };
  server.routes().Get("/echo", record);
  server.routes().Delete("/echo", record);
  server.routes().Post("/echo", record);
  server.routes().Put("/echo", record);
  server.routes().Patch("/echo", record);
  server.start();

  for (const auto& c : cases) {
    PendingCall pending("stream_fetch", args(c.method, server.origin() + "/echo", c.body));
    auto answer = fetch(pending);
    ASSERT_TRUE(answer.ok) << c.method << ": " << answer.error;
    // Reads the stream to its end before the next case. The id comes from the answer because it
    // climbs from 0 to 5 over the six cases.
    streamedBody(*pending.sink(), answer.value["request_id"]);
    std::lock_guard lock(mutex);
    EXPECT_EQ(seenLength, c.expectedLength) << c.method << " " << c.body;
    EXPECT_EQ(seenBody, c.expectedBody) << c.method;
    // The host adds no Content-Type of its own to a body.
    EXPECT_FALSE(seenTypeHeader) << c.method;
  }
}

TEST_F(StreamFetchTest, SendsTheHeadersWithNamesCollapsedByCase) {
  LoopbackServer server;
  std::string seen;
  std::size_t acceptCount = 0;
  server.routes().Get("/h", [&](const httplib::Request& req, httplib::Response& res) {
    seen = req.get_header_value("X-Token");
    acceptCount = req.get_header_value_count("Accept");
    res.set_content("", "text/plain");
  });
  server.start();
  // "Accept" and "accept" are two different keys in the JSON object but one header name in HTTP.
  // Only one may arrive; the test leaves open which of the two values wins.
  PendingCall pending(
      "stream_fetch",
      args("GET", server.origin() + "/h", Json::array(),
           Json{{"X-Token", "abc"}, {"Accept", "text/event-stream"}, {"accept", "*/*"}}));
  ASSERT_TRUE(fetch(pending).ok);
  streamedBody(*pending.sink(), 0);
  EXPECT_EQ(seen, "abc");
  EXPECT_EQ(acceptCount, 1u);
}

TEST_F(StreamFetchTest, ForwardsEachChunkBeforeTheBodyHasEnded) {
  LoopbackServer server;
  // Holds back the second half of the response until the test has seen the first. If the body were
  // collected before being forwarded, no event could arrive while the server waits.
  std::promise<void> firstSeen;
  auto firstSeenFuture = firstSeen.get_future().share();
  server.routes().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/event-stream",
                                     [firstSeenFuture](size_t offset, httplib::DataSink& sink) {
                                       sink.write("data: one\n\n", 11);
                                       // The rest only comes once the page has seen the first
                                       // piece.
                                       firstSeenFuture.wait_for(5s);
                                       sink.write("data: two\n\n", 11);
                                       sink.done();
                                       return true;
                                     });
  });
  server.start();

  PendingCall pending("stream_fetch", args("GET", server.origin() + "/slow"));
  auto answer = fetch(pending);
  ASSERT_TRUE(answer.ok) << answer.error;
  // This limit of 3 s must stay below the handler's 5 s. With a longer one, a body delivered in
  // one go after the handler stopped waiting could still arrive in time and hide the missing
  // streaming.
  auto events = pending.sink()->waitFor(1, 3s);
  ASSERT_GE(events.size(), 1u);
  EXPECT_EQ(bytesOf(events[0].payload["chunk"]), "data: one\n\n");
  firstSeen.set_value();
  EXPECT_EQ(streamedBody(*pending.sink(), 0), "data: one\n\ndata: two\n\n");
}

TEST_F(StreamFetchTest, RepeatedResponseHeaderKeepsTheLastValue) {
  LoopbackServer server;
  // httplib adds a second header line for a repeated name rather than replacing the first, so both
  // cookies are sent. The answer's "headers" object has room for one value per name.
  server.routes().Get("/cookies", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Set-Cookie", "a=1");
    res.set_header("Set-Cookie", "b=2");
    res.set_content("", "text/plain");
  });
  server.start();
  PendingCall pending("stream_fetch", args("GET", server.origin() + "/cookies"));
  auto answer = fetch(pending);
  ASSERT_TRUE(answer.ok);
  EXPECT_EQ(answer.value["headers"]["set-cookie"], "b=2");
}

TEST_F(StreamFetchTest, FollowsThreeRedirectsButNotFour) {
  LoopbackServer server;
  // The number in the path is the count of redirects still to come: /hop/3 leads to 2, 1 and 0,
  // which is three redirects and four requests.
  server.routes().Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    int left = std::stoi(req.matches[1]);
    if (left == 0) return res.set_content("arrived", "text/plain");
    res.set_redirect("/hop/" + std::to_string(left - 1));
  });
  server.start();

  PendingCall three("stream_fetch", args("GET", server.origin() + "/hop/3"));
  auto answer = fetch(three);
  ASSERT_TRUE(answer.ok);
  EXPECT_EQ(answer.value["status"], 200);
  EXPECT_EQ(streamedBody(*three.sink(), 0), "arrived");

  // Too many hops is a failed send: the fallback fails the same way, then 599.
  PendingCall four("stream_fetch", args("GET", server.origin() + "/hop/4"));
  answer = fetch(four);
  ASSERT_TRUE(answer.ok);
  EXPECT_EQ(answer.value["status"], 599);
  // The first call requests hops 3, 2, 1 and 0. Each of the two attempts of the second call
  // requests 4, 3, 2 and 1, then stops at the fourth redirect, so /hop/0 is not reached again.
  EXPECT_EQ(server.hits(), 4 + 4 + 4);
}

TEST_F(StreamFetchTest, WhenBothAttemptsFailAnswers599AndExactlyTwoEvents) {
  PendingCall pending("stream_fetch",
                      args("GET", "http://127.0.0.1:" + std::to_string(closedPort()) + "/x"));
  auto answer = fetch(pending);
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value, (Json{{"request_id", 0},
                                {"status", 599},
                                {"status_text", "Error"},
                                {"headers", Json::object()}}));
  auto events = pending.sink()->waitFor(2);
  // waitFor(2) returns as soon as two events are there. The pause gives a surplus third one time
  // to appear before the exact count is checked.
  std::this_thread::sleep_for(200ms);
  events = pending.sink()->events();
  ASSERT_EQ(events.size(), 2u);
  std::string message = bytesOf(events[0].payload["chunk"]);
  // The error text travels as an ordinary chunk before the end event. Leaving off the first letter
  // lets both "Connect" and "connect" match.
  EXPECT_NE(message.find("onnect"), std::string::npos) << message;
  EXPECT_EQ(events[1].payload, (Json{{"request_id", 0}, {"status", 0}}));
}

TEST_F(StreamFetchTest, PinnedAddressIsUsedWhileTheUrlKeepsItsHostName) {
  LoopbackServer server;
  std::string host;
  server.routes().Get("/v1/models", [&](const httplib::Request& req, httplib::Response& res) {
    host = req.get_header_value("Host");
    res.set_content("[]", "application/json");
  });
  server.start();
  // Names under .invalid never resolve in DNS, so a 200 can only come through the pinned address
  // given as the second argument. The Host header must still carry the name from the URL.
  auto config = ServiceConfig::fromOrigin("http://kivo.invalid",
                                          "127.0.0.1:" + std::to_string(server.port()));
  PendingCall pending("stream_fetch", args("GET", "http://kivo.invalid/v1/models"));
  auto answer = fetch(pending, config);
  ASSERT_TRUE(answer.ok);
  EXPECT_EQ(answer.value["status"], 200);
  EXPECT_EQ(host, "kivo.invalid");
}

TEST_F(StreamFetchTest, FallsBackToNameResolutionWhenThePinnedConnectHangs) {
  LoopbackServer server;
  server.routes().Get("/v1/x", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("via fallback", "text/plain");
  });
  server.start();
  HangingListener origin;
  // The service host is "localhost"; its pinned address never accepts.
  auto config = ServiceConfig::fromOrigin("http://localhost:" + std::to_string(server.port()),
                                          "127.0.0.1:" + std::to_string(origin.port()));
  PendingCall pending("stream_fetch",
                      args("GET", "http://localhost:" + std::to_string(server.port()) + "/v1/x"));
  auto started = std::chrono::steady_clock::now();
  auto answer = fetch(pending, config);
  auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(answer.ok);
  EXPECT_EQ(answer.value["status"], 200);
  EXPECT_EQ(streamedBody(*pending.sink(), 0), "via fallback");
  // The pinned attempt has to use up its connect limit of about 3 s first. The upper bound leaves
  // 1.5 s beyond that, so the fallback must connect promptly. The single hit shows that only the
  // fallback reached the server.
  EXPECT_GE(waited, 2900ms);
  EXPECT_LT(waited, 4500ms);
  EXPECT_EQ(server.hits(), 1);
}

TEST_F(StreamFetchTest, FallbackWaitsFiveSecondsToConnectThenAnswers599) {
  HangingListener nowhere;
  PendingCall pending("stream_fetch",
                      args("GET", "http://127.0.0.1:" + std::to_string(nowhere.port()) + "/"));
  auto started = std::chrono::steady_clock::now();
  auto answer = fetch(pending);
  auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(answer.ok);
  EXPECT_EQ(answer.value["status"], 599);
  // 3 s for the pinned attempt, 5 s for the fallback.
  EXPECT_GE(waited, 7800ms);
  // The two limits add up to 8 s; the bounds allow 0.2 s less and 1.5 s more. The default limit of
  // PendingCall::wait(), 15 s, has to stay above this sum.
  EXPECT_LT(waited, 9500ms);
}

TEST_F(StreamFetchTest, RejectsBadMethodsUrlsAndHeadersBeforeSendingAnything) {
  struct Case {
    Json args;
    std::string prefix;
  };
  // Each row has one bad part and is otherwise valid, so the prefix shows which check refused it.
  // The last row gives a message without a colon, as there is no further detail to expect.
  const std::vector<Case> cases = {
      {args("GE T", "http://127.0.0.1/"), "failed to parse method: "},
      {args("", "http://127.0.0.1/"), "failed to parse method: "},
      {args("GET\r\n", "http://127.0.0.1/"), "failed to parse method: "},
      {args("GET", "not a url"), "failed to parse url: "},
      {args("GET", "http://[::1/"), "failed to parse url: "},
      {args("GET", ""), "failed to parse url: "},
      {args("GET", "http://127.0.0.1/", Json::array(), Json{{"bad name", "x"}}),
       "failed to generate client: "},
      {args("GET", "http://127.0.0.1/", Json::array(), Json{{"x-ok", "line\r\nbreak"}}),
       "failed to generate client: "},
      {withEncoding(args("GET", "http://127.0.0.1/"), "hex"), "unsupported chunk encoding"},
  };
  for (const auto& c : cases) {
    PendingCall pending("stream_fetch", c.args);
    auto answer = fetch(pending);
    EXPECT_FALSE(answer.ok) << c.args;
    // rfind() with position 0 can only match at the very start, so this is a "starts with" test
    // and the detail after the prefix stays open.
    EXPECT_EQ(answer.error.rfind(c.prefix, 0), 0u) << answer.error;
    EXPECT_TRUE(pending.sink()->events().empty());
  }
}

TEST_F(StreamFetchTest, ABodyThatBreaksOffEndsWithTheChunksReadSoFar) {
  // Announces 100 bytes but sends 5 and closes. The status has been answered by then, so the break
  // cannot become an error answer: the stream ends with the same event as a complete body.
  OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhello");
  PendingCall pending("stream_fetch",
                      args("GET", "http://127.0.0.1:" + std::to_string(server.port()) + "/"));
  auto answer = fetch(pending);
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value["status"], 200);
  EXPECT_EQ(streamedBody(*pending.sink(), 0), "hello");
}

TEST_F(StreamFetchTest, AcceptsExtensionMethods) {
  // A raw socket server is used because it keeps the request line exactly as received, whatever
  // the method.
  OneShotServer server("HTTP/1.1 207 Multi-Status\r\nContent-Length: 0\r\n\r\n");
  PendingCall pending("stream_fetch",
                      args("PROPFIND", "http://127.0.0.1:" + std::to_string(server.port()) + "/d"));
  auto answer = fetch(pending);
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value["status"], 207);
  // requestHead() first waits for the server thread to finish, so the head is complete when it is
  // compared.
  EXPECT_EQ(server.requestHead().rfind("PROPFIND /d HTTP/1.1\r\n", 0), 0u);
}

}  // namespace
}  // namespace kivo::test
