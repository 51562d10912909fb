/*
 * Checks which texts are accepted as the service's origin and how a refused one is shown in a
 * message. A usable origin gives no problem; otherwise the result says what is wrong.
 */
#include "service_config.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(ServiceOrigin, OnlyAnHttpOriginInVisibleAsciiIsUsable) {
  for (const char* good : {"https://kivoapi.com", "http://127.0.0.1:8080", "https://[::1]:9"})
    EXPECT_EQ(originProblem(good), std::nullopt) << good;

  struct Case {
    std::string origin;
    const char* problem;
  } bad[] = {
      {"https://kivo\xff.com", "it holds a character that cannot be in an origin"},
      {"\xff", "it holds a character that cannot be in an origin"},
      {"https://kivo api.com", "it holds a character that cannot be in an origin"},
      {"https://kivoapi.com\n", "it holds a character that cannot be in an origin"},
      {"https://ki\xc3\xa9.com", "it holds a character that cannot be in an origin"},
      {"ftp://kivoapi.com", "it does not start with http:// or https://"},
      {"HTTPS://kivoapi.com", "it does not start with http:// or https://"},
      {"kivoapi.com", "it does not start with http:// or https://"},
      {"https://", "it names no host"},
      {"https://:443", "it names no host"},
  };
  for (const auto& c : bad) EXPECT_EQ(originProblem(c.origin), c.problem) << printable(c.origin);
}

TEST(ServiceOrigin, MessagesShowOddBytesAsEscapes) {
  // The backslash is escaped as well, so an escape in the output cannot be confused with the same
  // text in the input.
  EXPECT_EQ(printable("https://a\xff\n\\b"), "https://a\\xFF\\x0A\\x5Cb");
}

}  // namespace
}  // namespace kivo
