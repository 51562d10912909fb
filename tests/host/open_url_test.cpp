/*
 * Checks how a link is handed to the user's browser command. The link is first rewritten so that a
 * shell finds nothing to act on, then put into the words of the BROWSER setting. The last test
 * runs a real shell command through `openUrl` and looks at which files appear.
 */
#include "shell/open_url.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace kivo::shell {
namespace {

namespace fs = std::filesystem;

TEST(BrowserCommand, UrlIsOneShellSafeArgument) {
  // "&", "$", "(" and ")" become %26, %24, %28 and %29, while "?" and "=" stay, so the link still
  // reads as a query.
  const std::string url = "https://a.b/?q=1&x=$(id)";
  const std::string safe = "https://a.b/?q=1%26x=%24%28id%29";
  struct Case {
    const char* browser;
    std::vector<std::string> expected;
  } cases[] = {
      {"firefox", {"firefox", safe}},
      {"curl -sL", {"curl", "-sL", safe}},
      {"open-it --url=%s --new", {"open-it", "--url=" + safe, "--new"}},
      {"'/opt/my browser/run' -x:fallback", {"/opt/my browser/run", "-x", safe}},
      // Every "%s" is the URL, also twice in one argument.
      {"sh -c 'echo %s; log %s' run %s",
       {"sh", "-c", "echo " + safe + "; log " + safe, "run", safe}},
  };
  // Without a "%s" the URL is added as the last argument; with one it is put in place and not
  // added again. Quotes keep a path with a space together. The text after ":" is cut off, since
  // BROWSER may list several commands separated by colons.
  for (const auto& c : cases) EXPECT_EQ(browserCommand(c.browser, url), c.expected) << c.browser;
  // An unclosed quote gives an empty list, which means that there is no command to run.
  EXPECT_TRUE(browserCommand("'unterminated", "https://a.b").empty());
  // A URL that itself holds "%s" is not substituted again.
  EXPECT_EQ(browserCommand("b %s", "http://h/%s"), (std::vector<std::string>{"b", "http://h/%s"}));
}

TEST(ShellSafeUrl, EncodesWhatAShellActsOnAndKeepsTheLinkReadable) {
  struct Case {
    const char* url;
    const char* expected;
  } cases[] = {
      {"https://kivoapi.com/connect?user_code=AB-12#top",
       "https://kivoapi.com/connect?user_code=AB-12#top"},
      {"http://host/docs$(touch$IFS./pwned)", "http://host/docs%24%28touch%24IFS./pwned%29"},
      {"http://h/a b\tc\nd", "http://h/a%20b%09c%0Ad"},
      {"http://h/`id`;x|y&z<w>v", "http://h/%60id%60%3Bx%7Cy%26z%3Cw%3Ev"},
      {"http://h/'q'\"d\"\\e!*{a,b}^", "http://h/%27q%27%22d%22%5Ce%21%2A%7Ba,b%7D%5E"},
      {"http://[::1]:8080/[x]", "http://[::1]:8080/%5Bx%5D"},
      {"http://h/%41~user@x=1+2,3", "http://h/%41~user@x=1+2,3"},
      {"http://h/chào", "http://h/ch%C3%A0o"},
  };
  // Existing escapes such as "%41" are not encoded a second time. Square brackets stay in an IPv6
  // host but are encoded in the path, and non-ASCII text is encoded byte by byte.
  for (const auto& c : cases) EXPECT_EQ(shellSafeUrl(c.url), c.expected) << c.url;
  // The length of 11 is given so that the zero byte and the "x" after it become part of the
  // string; a plain literal would end at the zero.
  EXPECT_EQ(shellSafeUrl(std::string("http://h/\0x", 11)), "http://h/%00x");
}

// A BROWSER that is a real shell command line, as users write them.
TEST(OpenUrl, AShellBrowserRunsNothingFromTheLink) {
  fs::path dir = fs::temp_directory_path() / ("kivo-open-url-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const char* saved = std::getenv("BROWSER");
  // The value is copied before `setenv`, which may invalidate the pointer `getenv` returned.
  std::string savedValue = saved ? saved : "";
  // The text is written to a temporary name and then renamed, so once "arrived" exists its content
  // is complete. The `cd` makes a relative file from the link land in the test folder, where it
  // can be looked for.
  std::string browser =
      "sh -c 'cd \"" + dir.string() + "\" && echo %s > arrived.tmp && mv arrived.tmp arrived'";
  ::setenv("BROWSER", browser.c_str(), 1);

  // `$IFS` gives a shell its space without one in the link. If the shell expanded this, it would
  // create "pwned".
  auto error = openUrl("http://host/docs$(touch$IFS./pwned)");
  if (saved)
    ::setenv("BROWSER", savedValue.c_str(), 1);
  else
    ::unsetenv("BROWSER");
  // Checked after BROWSER is restored, because a failed assertion leaves the function at once and
  // would leak the setting into later tests.
  ASSERT_FALSE(error) << *error;

  // The command runs as a separate process, so its result is polled for up to 10 seconds on a
  // clock that does not jump.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(dir / "arrived") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(fs::exists(dir / "arrived")) << "the browser command never ran";
  std::ifstream in(dir / "arrived");
  std::stringstream arrived;
  arrived << in.rdbuf();
  EXPECT_EQ(arrived.str(), "http://host/docs%24%28touch%24IFS./pwned%29\n");
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kivo::shell
