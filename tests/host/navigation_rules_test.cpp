/*
 * Checks the rules that decide whether a web view may load an address, one set for the main view
 * and one for previews. Each table gives the answer for loading in place, and the loop asks again
 * for a new window, which must be ignored whatever the address.
 */
#include "shell/navigation_rules.h"

#include <gtest/gtest.h>

namespace kivo::shell {
namespace {

constexpr Navigation kUse = Navigation::kUse;
constexpr Navigation kIgnore = Navigation::kIgnore;

// The scheme is compared without case, and the host must end right after "localhost": the end of
// the text, "/" or "?" may follow, but "x" or ".evil" may not. An empty address, or "about"
// without its colon, is ignored too.
TEST(NavigationRules, MainViewStaysOnTheAppAndOpensNothingItself) {
  struct Case {
    const char* uri;
    Navigation inPlace;
  } cases[] = {
      {"kivoapi://localhost/", kUse},
      {"kivoapi://localhost", kUse},
      {"kivoapi://localhost/#/chat", kUse},
      {"kivoapi://localhost?x=1", kUse},
      {"KIVOAPI://localhost/", kUse},
      {"about:blank", kUse},
      {"about:srcdoc", kUse},
      {"blob:kivoapi://localhost/5f0c", kUse},
      {"data:text/html,<p>x", kUse},
      // A look-alike host is not the app.
      {"kivoapi://localhost.evil/", kIgnore},
      {"kivoapi://localhostx/", kIgnore},
      {"kivoapi://other/", kIgnore},
      // Web pages, whichever frame asked: the top frame's clicks go through the bridge.
      {"https://kivoapi.com/", kIgnore},
      {"HTTP://example.com/", kIgnore},
      {"file:///etc/passwd", kIgnore},
      {"javascript:alert(1)", kIgnore},
      {"mailto:a@b.c", kIgnore},
      {"", kIgnore},
      {"about", kIgnore},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mainViewNavigation(c.uri, false), c.inPlace) << c.uri;
    // The second argument says that a new window was asked for; even the app's own address is
    // refused then.
    EXPECT_EQ(mainViewNavigation(c.uri, true), kIgnore) << "new window: " << c.uri;
  }
}

TEST(NavigationRules, PreviewFramesMayLoadWebAndInlineDocumentsButOpenNoWindow) {
  struct Case {
    const char* uri;
    Navigation inPlace;
  } cases[] = {
      {"about:blank", kUse},
      {"https://www.example.com/embed/1", kUse},
      {"Http://example.com/", kUse},
      {"data:text/html,x", kUse},
      {"blob:null/1", kUse},
      // The app's own pages and local files are never a preview's to load.
      {"kivoapi://localhost/", kIgnore},
      {"file:///home/user/.ssh/id_rsa", kIgnore},
      {"ftp://example.com/", kIgnore},
      {"httpx://example.com/", kIgnore},
      {"https", kIgnore},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(previewNavigation(c.uri, false), c.inPlace) << c.uri;
    EXPECT_EQ(previewNavigation(c.uri, true), kIgnore) << "new window: " << c.uri;
  }
}

}  // namespace
}  // namespace kivo::shell
