/*
 * Runs the registered service commands through a real dispatcher with a pool of two workers, and
 * checks their names, argument checks, request ids and error texts. The fixture builds a new table
 * for each test and registers an opener that records links instead of starting a browser. Tests
 * call commands through invoke and compare the answer; those that need an HTTP address start their
 * own loopback server.
 */
#include "commands/command_table.h"

#include <gtest/gtest.h>

#include <set>

#include "bridge/dispatcher.h"
#include "test_support.h"

namespace kivo::test {
namespace {

// The command table as the program builds it, called through the dispatcher.
class CommandTableTest : public ::testing::Test {
 protected:
  CommandTableTest() {
    auto table = std::make_shared<bridge::CommandTable>();
    registerServiceCommands(
        *table, ServiceConfig::fromOrigin("https://kivoapi.com", ""),
        [this](const std::string& url) -> std::optional<std::string> {
          // The opener may run on a pool thread, so the list is guarded here and where the test
          // reads it.
          std::lock_guard lock(mutex_);
          opened_.push_back(url);
          // As with openUrl, nullopt means the browser was started; a test sets openerError_ to
          // play a failure.
          return openerError_;
        },
        nullptr);
    // The member points to a const table, so commands have to be registered before this.
    table_ = table;
    dispatcher_ =
        std::make_unique<bridge::Dispatcher>(table_, std::make_shared<bridge::WorkerPool>(2));
  }

  // The default sink is created anew at each call, so events of separate calls do not mix.
  bridge::Answer invoke(const std::string& name, const Json& args,
                        std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>()) {
    return dispatchAndWait(*dispatcher_, name, args, std::move(sink));
  }

  std::shared_ptr<const bridge::CommandTable> table_;
  std::unique_ptr<bridge::Dispatcher> dispatcher_;
  std::mutex mutex_;
  std::vector<std::string> opened_;
  std::optional<std::string> openerError_;
};

TEST_F(CommandTableTest, RegistersTheTwelveCommandsWithTheirSchemas) {
  auto names = table_->names();
  // Comparing as sets leaves the order of names() open.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
            (std::set<std::string>{"stream_fetch", "device_login", "open_browser", "file_usage",
                                   "list_files", "oldest_files", "download_file", "delete_file",
                                   "attach_topic", "sync_files", "upload_file", "edit_image"}));
  // Only the number of arguments is compared here, not their names or types.
  for (const auto& [name, schema] : commandSchemas())
    EXPECT_EQ(table_->find(name)->args.size(), schema.size()) << name;
}

TEST_F(CommandTableTest, RejectsMissingArgumentsAndUnknownNamesBeforeRunning) {
  LoopbackServer server;
  server.start();
  auto sink = std::make_shared<RecordingSink>();
  auto answer =
      invoke("stream_fetch",
             Json{{"method", "GET"}, {"url", server.origin()}, {"headers", Json::object()}}, sink);
  EXPECT_EQ(answer.error, "command stream_fetch missing required key body");
  EXPECT_EQ(invoke("ping", Json::object()).error, "command ping not found");
  // The URL was reachable, so no hit and no event show that the call stopped before the command
  // did its work.
  EXPECT_EQ(server.hits(), 0);
  EXPECT_TRUE(sink->events().empty());
}

TEST_F(CommandTableTest, StreamFetchIdsFollowCallOrderAcrossCalls) {
  LoopbackServer server;
  server.routes().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("x", "text/plain");
  });
  server.start();
  Json args{{"method", "GET"},
            {"url", server.origin() + "/"},
            {"headers", Json::object()},
            {"body", Json::array()}};
  auto first = invoke("stream_fetch", args);
  auto second = invoke("stream_fetch", args);
  // Stops the test on a failed answer, which may hold no request_id to read below.
  ASSERT_TRUE(first.ok && second.ok);
  // Only the step between the ids is checked, so the first may have any value.
  EXPECT_EQ(second.value["request_id"].get<std::uint32_t>(),
            first.value["request_id"].get<std::uint32_t>() + 1);
}

TEST_F(CommandTableTest, IgnoresExtraKeysAndRunsTheRealCommand) {
  auto answer =
      invoke("file_usage", Json{{"baseUrl", "wss://x"}, {"authorization", ""}, {"foo", 1}});
  // Getting the command's own error shows that the extra key did not stop the call. This text and
  // the next differ in their accents and must match byte for byte.
  EXPECT_EQ(answer.error, "base_url phai la http/https");
  answer = invoke("device_login", Json{{"baseUrl", "ftp://x"}, {"state", "s"}});
  EXPECT_EQ(answer.error, "base_url phải là http/https");
}

TEST_F(CommandTableTest, OpenBrowserOpensOnlyWebLinksTrimmed) {
  // Only the outer blanks go: the one inside the path reaches the opener unchanged, and an
  // upper-case scheme is accepted.
  EXPECT_TRUE(invoke("open_browser", Json{{"url", "  https://kivoapi.com/a b \n"}}).ok);
  EXPECT_TRUE(invoke("open_browser", Json{{"url", "HTTP://KIVOAPI.COM"}}).ok);
  EXPECT_EQ(invoke("open_browser", Json{{"url", "file:///etc/passwd"}}).error,
            "chỉ cho phép mở http/https");
  EXPECT_EQ(invoke("open_browser", Json{{"url", "javascript:alert(1)"}}).error,
            "chỉ cho phép mở http/https");
  openerError_ = "no handler";
  EXPECT_EQ(invoke("open_browser", Json{{"url", "https://x"}}).error,
            "không mở được trình duyệt: no handler");
  std::lock_guard lock(mutex_);
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://kivoapi.com/a b", "HTTP://KIVOAPI.COM",
                                               "https://x"}));
}

}  // namespace
}  // namespace kivo::test
