#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "loopback/listener.h"
#include "loopback/request.h"

namespace kivo {
namespace {

TEST(LoopbackRequestTest, DecodesCodeAndStateFromTheQuery) {
  // The code is optional because "missing" and "empty" differ: a query without it gives nullopt,
  // while "code" with no value gives an empty text. A missing state is simply empty.
  struct Case {
    std::string requestLine;
    std::optional<std::string> code;
    std::string state;
  };
  // A "+" means a space but "%2B" means a plus, so "a%20b+c" reads as "a b c" while "%2B" survives
  // as "+". Replacing plus signs after the escapes are decoded would lose that difference.
  const std::vector<Case> cases = {
      {"GET /callback?code=a%20b+c&state=s HTTP/1.1", "a b c", "s"},
      {"GET /favicon.ico HTTP/1.1", std::nullopt, ""},
      {"GET /callback?state=only HTTP/1.1", std::nullopt, "only"},
      {"GET /anything/else?code=x HTTP/1.1", "x", ""},             // the path is not examined
      {"GET /?code=1&code=2&state=a&state=b HTTP/1.1", "2", "b"},  // the last value wins
      {"GET /?code HTTP/1.1", "", ""},                             // no "=": empty value
      {"GET /?=x&code=%zz%4 HTTP/1.1", "%zz%4", ""},               // stray "%" stays
      {"GET /?code=%C3%A9%2B HTTP/1.1", "é+", ""},
      {"GET /?code=%FFok HTTP/1.1", "\xEF\xBF\xBDok", ""},  // invalid UTF-8 replaced
      {"GET /?co%64e=enc HTTP/1.1", "enc", ""},             // names are decoded too
      {"GET /?code=a=b HTTP/1.1", "a=b", ""},               // split at the first "="
      {"GET", std::nullopt, ""},                            // no target: "/"
  };
  for (const auto& c : cases) {
    auto parsed = parseLoopbackRequest(c.requestLine + "\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(parsed) << c.requestLine;
    EXPECT_EQ(parsed->code, c.code) << c.requestLine;
    EXPECT_EQ(parsed->state, c.state) << c.requestLine;
  }
}

TEST(LoopbackRequestTest, DropsRequestsWithLinesThatAreNotUtf8) {
  // A raw bad byte drops the request, whereas the escaped %FF in the table above is only replaced.
  // The second case has a good request line and a bad header, so header lines are checked as well.
  EXPECT_FALSE(parseLoopbackRequest("GET /?code=\xff HTTP/1.1\r\n\r\n"));
  EXPECT_FALSE(parseLoopbackRequest("GET /?code=x HTTP/1.1\r\nX: \xc0\xaf\r\n\r\n"));
}

TEST(LoopbackRequestTest, HeadEndsAtTheFirstBlankLineAfterTheRequestLine) {
  // Both lines are complete but no blank line follows, so the head is unfinished and more has to
  // be read.
  EXPECT_EQ(requestHeadLength("GET / HTTP/1.1\r\nHost: x\r\n"), std::nullopt);
  EXPECT_EQ(requestHeadLength("GET / HTTP/1.1\r\nHost: x\r\n\r\nbody"), 27u);
  // A bare "\n" ends a line too, and a line of blanks counts as empty: 15 bytes plus 4 make 19.
  EXPECT_EQ(requestHeadLength("GET / HTTP/1.1\n \t\r\n"), 19u);
  // A blank first line is the request line, not the end.
  EXPECT_EQ(requestHeadLength("\r\n"), std::nullopt);
}

// Checks what both answers share: the given head, a true length and the common page frame. A
// failed ASSERT in here leaves only this helper, and the calling test goes on.
void expectAnswer(const std::string& answer, const std::string& head) {
  ASSERT_EQ(answer.rfind(head, 0), 0u) << answer;
  std::string body = answer.substr(answer.find("\r\n\r\n") + 4);
  // 16 is the length of "Content-Length: ". The number up to the line break must equal the body's
  // size in bytes, not characters, which matters because the pages hold text outside ASCII.
  auto start = answer.find("Content-Length: ") + 16;
  EXPECT_EQ(answer.substr(start, answer.find("\r\n", start) - start), std::to_string(body.size()));
  EXPECT_EQ(body.rfind("<!DOCTYPE html><html lang=\"vi\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"referrer\" content=\"no-referrer\"><title>KivoAPI</title>"
                       "</head><body style=\"font-family:system-ui,sans-serif;text-align:center;"
                       "padding:60px 20px",
                       0),
            0u)
      << body;
  EXPECT_EQ(body.find('\n'), std::string::npos);
  // The closing tags are 14 characters long, and nothing may follow them.
  EXPECT_EQ(body.substr(body.size() - 14), "</body></html>");
}

TEST(LoopbackAnswerTest, SuccessRedirectsToTheServiceSite) {
  std::string answer = successAnswer("https://kivoapi.com");
  // The expected head stops right before the length, since expectAnswer works that number out from
  // the body. The redirect target is the given site with a fixed path added.
  expectAnswer(answer,
               "HTTP/1.1 302 Found\r\n"
               "Location: https://kivoapi.com/connect/success\r\n"
               "Content-Type: text/html; charset=utf-8\r\n"
               "Content-Length: ");
  EXPECT_NE(answer.find("\r\nReferrer-Policy: no-referrer\r\nCache-Control: no-store\r\n"
                        "Connection: close\r\n\r\n"),
            std::string::npos);
  EXPECT_NE(answer.find(";background:#0b1220;color:#e6edf7\"><h1 style=\"font-size:22px;"
                        "margin:0 0 12px\">✓ "),
            std::string::npos);
  EXPECT_NE(answer.find("<p style=\"opacity:.75;margin:0\">"), std::string::npos);
  // If the page itself is shown, the script puts a plain path in the address bar, so the query
  // with its code and state no longer stands there.
  EXPECT_NE(answer.find("<script>try{history.replaceState(null,'','/connect/success');}"
                        "catch(e){}</script></body></html>"),
            std::string::npos);
}

TEST(LoopbackAnswerTest, WaitingPageSaysTheAppIsWaiting) {
  std::string answer = waitingAnswer();
  expectAnswer(answer,
               "HTTP/1.1 200 OK\r\n"
               "Content-Type: text/html; charset=utf-8\r\n"
               "Content-Length: ");
  EXPECT_NE(answer.find("padding:60px 20px\"><p>"), std::string::npos);
  EXPECT_NE(answer.find("đang chờ kết nối"), std::string::npos);
}

TEST(LoopbackListenerTest, SkipsPortsThatAreTaken) {
  // Find two free neighbouring ports, take the first, and let the listener skip it.
  for (std::uint16_t first = 49300; first < 49900; first += 2) {
    // Holds the first port of the pair. The loop goes up by two, so pairs do not overlap.
    int taken = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(first);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(taken, 1) != 0) {
      close(taken);
      continue;
    }
    // The port must still be held during this call, otherwise the listener could simply take it.
    // Hence taken is closed only afterwards.
    auto opened = openLoopbackListener(first);
    close(taken);
    ASSERT_TRUE(std::holds_alternative<LoopbackListener>(opened));
    auto listener = std::get<LoopbackListener>(opened);
    // The opened descriptor belongs to the caller, who has to close it.
    close(listener.fd);
    if (listener.port == first + 1) return;  // the expected outcome
    // first + 1 was busy with someone else's socket: it must still be above.
    EXPECT_GT(listener.port, first + 1);
  }
  FAIL() << "no pair of free ports found";
}

TEST(LoopbackListenerTest, FailsWhenNoPortIsLeft) {
  int taken = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(65535);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // 65535 is the highest port there is, so once it is held there is no next one to try. If another
  // program has it already, binding fails and the test has nothing to show.
  bool holding = bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 listen(taken, 1) == 0;
  if (holding) {
    auto opened = openLoopbackListener(65535);
    // Failure comes back as the text alternative of the variant, not as an exception.
    ASSERT_TRUE(std::holds_alternative<std::string>(opened));
    EXPECT_EQ(std::get<std::string>(opened), "không tìm được cổng loopback trống");
  }
  close(taken);
  // Comes after the close because skipping returns from the test at once.
  if (!holding) GTEST_SKIP() << "port 65535 is in use";
}

}  // namespace
}  // namespace kivo
