/*
 * Checks the window commands by sending them through a dispatcher to a fake surface. The surface
 * records titles, notices and click callbacks under its mutex, and tests take the same lock to
 * look at them. Results come back in two ways: as the command's answer and, after a click, as an
 * event on the sink of the call that showed the notice.
 */
#include "commands/window_commands.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include "bridge/dispatcher.h"
#include "test_support.h"

namespace kivo::test {
namespace {

// Records what the commands ask of the window; a notice can be clicked later by the test.
class FakeSurface : public DesktopSurface {
 public:
  void setTitle(std::string title) override {
    std::lock_guard lock(mutex);
    titles.push_back(std::move(title));
  }
  void notify(DesktopNotice notice, std::function<void()> activated,
              std::function<void(std::optional<std::string>)> done) override {
    {
      std::lock_guard lock(mutex);
      notices.push_back(notice);
      clicks.push_back(std::move(activated));
    }
    // Called after the lock is released, so the callback does not run with the mutex held. An
    // empty `failure` reports success; a test that wants an error sets it before invoking the
    // command.
    done(failure);
  }
  std::mutex mutex;
  std::vector<std::string> titles;
  std::vector<DesktopNotice> notices;
  std::vector<std::function<void()>> clicks;
  std::optional<std::string> failure;
};

class WindowCommandsTest : public ::testing::Test {
 protected:
  WindowCommandsTest() {
    auto table = std::make_shared<bridge::CommandTable>();
    registerWindowCommands(*table, surface_);
    dispatcher_ =
        std::make_unique<bridge::Dispatcher>(table, std::make_shared<bridge::WorkerPool>(1));
  }

  bridge::Answer invoke(const std::string& name, const Json& args,
                        std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>()) {
    return dispatchAndWait(*dispatcher_, name, args, std::move(sink));
  }

  // The fixture keeps the surface alive for the whole test; registering the commands does not, as
  // the last test shows.
  std::shared_ptr<FakeSurface> surface_ = std::make_shared<FakeSurface>();
  std::unique_ptr<bridge::Dispatcher> dispatcher_;
};

TEST(DesktopLine, MakesOnePlainLineOfAtMostTheGivenCharacters) {
  struct Case {
    std::string in;
    std::size_t max;
    std::string out;
  };
  // The ellipsis counts toward the limit: 11 letters with a limit of 10 become 9 letters and the
  // ellipsis. Control characters act as spaces and runs of spaces collapse, so the bell merges
  // with the space after it while the escape leaves one. Each invalid byte becomes its own
  // replacement character.
  const std::vector<Case> cases = {
      {"  Hello\n\n  world\t!  ", 50, "Hello world !"},
      {"bell\a and\x1b[31m escape", 50, "bell and [31m escape"},
      {"line\u2028split\u00a0here\u0085end", 50, "line split here end"},
      {"abcdefghij", 10, "abcdefghij"},
      {"abcdefghijk", 10, "abcdefghi\u2026"},
      {"word and more", 9, "word and\u2026"},
      // Cut by characters, never inside one: each Vietnamese letter here is two or three bytes.
      {"Xin chào thế giới", 8, "Xin chà\u2026"},
      {"ok \xff\xfe bytes", 50, "ok \ufffd\ufffd bytes"},
      {"\n\t ", 10, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(desktopLine(c.in, c.max), c.out) << c.in;
}

TEST_F(WindowCommandsTest, SetsTheTitleAsOneCleanLine) {
  EXPECT_TRUE(invoke("set_window_title", Json{{"title", "Plans\nfor May — KivoAPI Chat"}}).ok);
  // A call without a title must fail and leave the surface alone, which is why only one title is
  // expected below.
  EXPECT_FALSE(invoke("set_window_title", Json::object()).ok);
  std::lock_guard lock(surface_->mutex);
  EXPECT_EQ(surface_->titles, (std::vector<std::string>{"Plans for May — KivoAPI Chat"}));
}

TEST_F(WindowCommandsTest, ShowsANoticeAndTellsThePageWhichChatWasClicked) {
  auto sink = std::make_shared<RecordingSink>();
  auto answer = invoke(
      "notify",
      Json{{"title", "Trip"}, {"body", std::string(500, 'x') + "<b>"}, {"sessionId", "s-42"}},
      sink);
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value, true);
  std::function<void()> click;
  {
    std::lock_guard lock(surface_->mutex);
    ASSERT_EQ(surface_->notices.size(), 1u);
    EXPECT_EQ(surface_->notices[0].title, "Trip");
    // The body sent has 503 characters, so it is cut to the limit with the ellipsis as its last
    // character, and the "<b>" at its end is lost.
    EXPECT_EQ(surface_->notices[0].body, std::string(kNoticeBodyChars - 1, 'x') + "\u2026");
    EXPECT_EQ(surface_->notices[0].sessionId, "s-42");
    // Copied out so that the click runs after the lock is released.
    click = surface_->clicks[0];
  }
  // Showing the notice must not send an event; only the click does.
  EXPECT_TRUE(sink->events().empty());
  click();
  auto events = sink->waitFor(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "notification-clicked");
  EXPECT_EQ(events[0].payload, (Json{{"sessionId", "s-42"}}));
}

TEST_F(WindowCommandsTest, ReportsANoticeTheDesktopDidNotShow) {
  surface_->failure = "no notification service";
  auto answer = invoke("notify", Json{{"title", "T"}, {"body", "B"}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error, "no notification service");
}

TEST(WindowCommands, RefuseOnceTheWindowIsGone) {
  auto table = std::make_shared<bridge::CommandTable>();
  {
    auto surface = std::make_shared<FakeSurface>();
    registerWindowCommands(*table, surface);
  }
  bridge::Dispatcher dispatcher(table, std::make_shared<bridge::WorkerPool>(1));
  std::promise<bridge::Answer> done;
  dispatcher.dispatch("set_window_title", Json{{"title", "x"}}, std::make_shared<RecordingSink>(),
                      [&done](bridge::Answer answer) { done.set_value(std::move(answer)); });
  // Blocks until the callback has run, so `done`, captured by reference, is still there when it is
  // set.
  auto answer = done.get_future().get();
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error, "the program is closing");
}

}  // namespace
}  // namespace kivo::test
