#include "shell/open_url.h"

#include <gtest/gtest.h>

namespace kivo::shell {
namespace {

TEST(BrowserCommand, UrlIsOneArgumentNeverShellText) {
  struct Case {
    const char* browser;
    std::vector<std::string> expected;
  } cases[] = {
      {"firefox", {"firefox", "https://a.b/?q=1&x=$(id)"}},
      {"curl -sL", {"curl", "-sL", "https://a.b/?q=1&x=$(id)"}},
      {"open-it --url=%s --new", {"open-it", "--url=https://a.b/?q=1&x=$(id)", "--new"}},
      {"'/opt/my browser/run' -x:fallback",
       {"/opt/my browser/run", "-x", "https://a.b/?q=1&x=$(id)"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(browserCommand(c.browser, "https://a.b/?q=1&x=$(id)"), c.expected) << c.browser;
  EXPECT_TRUE(browserCommand("'unterminated", "https://a.b").empty());
}

}  // namespace
}  // namespace kivo::shell
