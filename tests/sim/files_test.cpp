#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "sim_fixture.h"

namespace kivoapi_sim::testing {
namespace {

// The form field must be called "file", as a form with another field name is refused. The topic
// travels in a header, which is left out entirely when the topic is empty.
httplib::Result upload(const Sim& sim, const std::string& name, const std::string& data,
                       const std::string& topic = "", const std::string& token = kDevToken) {
  httplib::MultipartFormDataItems items = {{"file", data, name, "text/plain"}};
  httplib::Headers headers;
  if (!topic.empty()) headers.emplace("x-kivo-topic", topic);
  return sim.client(token)->Post("/v1/files", headers, items);
}

// Meant for successful uploads. An error answer has no file_id, so converting the resulting null
// to a string throws and ends the test there.
std::string uploaded_id(const httplib::Result& res) {
  return nlohmann::json::parse(res->body)["file_id"];
}

TEST_F(SimTest, UploadListDownloadDelete) {
  // The spaces around the topic are deliberate: the listing further down must show it trimmed to
  // "topic-1".
  auto res = upload(sim_, "notes.txt", "hello file", "  topic-1  ");
  ASSERT_EQ(res->status, 200);
  auto record = nlohmann::json::parse(res->body);
  EXPECT_EQ(record["id"], record["file_id"]);
  EXPECT_EQ(record["filename"], "notes.txt");
  EXPECT_EQ(record["mime_type"], "text/plain");
  EXPECT_EQ(record["bytes"], 10);
  std::string id = record["file_id"];

  auto listing = sim_.get_json("/files/list");
  ASSERT_EQ(listing["files"].size(), 1u);
  const auto& file = listing["files"][0];
  for (const char* key : {"file_id", "filename", "mime_type", "created_at", "topic_id", "kind"}) {
    EXPECT_TRUE(file[key].is_string()) << key;
  }
  EXPECT_EQ(file["topic_id"], "topic-1");
  EXPECT_EQ(file["kind"], "attachment");
  EXPECT_EQ(file["created_at"].get<std::string>().substr(0, 10), "2026-09-21");
  // Unlike created_at, which is text, the expiry is a number in Unix seconds: the start time
  // divided by 1000 plus 30 days, or 2,592,000 seconds.
  EXPECT_EQ(file["expires_at"], kStartMs / 1000 + 30 * 86400);
  EXPECT_EQ(listing["used_bytes"], 10);
  EXPECT_EQ(listing["used_files"], 1);

  auto download = sim_.client()->Get(("/v1/files/" + id).c_str());
  ASSERT_EQ(download->status, 200);
  EXPECT_EQ(download->body, "hello file");
  EXPECT_EQ(download->get_header_value("Content-Type"), "text/plain");

  EXPECT_EQ(sim_.client()->Delete(("/v1/files/" + id).c_str())->status, 200);
  auto gone = sim_.client()->Get(("/v1/files/" + id).c_str());
  EXPECT_EQ(gone->status, 404);
  EXPECT_TRUE(nlohmann::json::parse(gone->body)["error"]["message"].is_string());
  // Deleting twice is reported as not found rather than silently accepted.
  EXPECT_EQ(sim_.client()->Delete(("/v1/files/" + id).c_str())->status, 404);
}

TEST_F(SimTest, UsageListsOldestFilesFirst) {
  // The clock is not moved between these uploads, so the oldest-first order must hold even when
  // creation times are equal.
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) upload(sim_, name, "1234");
  auto usage = sim_.get_json("/files/usage");
  for (const char* key : {"used_bytes", "max_bytes", "used_files"}) {
    EXPECT_TRUE(usage[key].is_number_unsigned()) << key;
  }
  EXPECT_TRUE(usage["percent"].is_number());
  EXPECT_FALSE(usage["warn"]);
  EXPECT_FALSE(usage["over_quota"]);
  ASSERT_EQ(usage["oldest_files"].size(), 3u);
  EXPECT_EQ(usage["oldest_files"][0]["filename"], "a.txt");
  EXPECT_EQ(usage["oldest_files"][2]["filename"], "c.txt");
  for (const char* key : {"file_id", "filename", "created_at"}) {
    EXPECT_TRUE(usage["oldest_files"][0][key].is_string()) << key;
  }
  EXPECT_EQ(usage["oldest_files"][0]["bytes"], 4);
  // The list shows the newest first.
  EXPECT_EQ(sim_.get_json("/files/list")["files"][0]["filename"], "c.txt");
}

// With a quota of 1000 bytes, 850 bytes give 85 percent, enough for a warning. Another 200 would
// make 1050 and is refused with 413, while 150 more gives exactly 1000 and is accepted, so the
// limit itself is still allowed.
TEST(SimFiles, QuotaWarnsAndRefuses) {
  SimOptions options = Sim::default_options();
  options.file_quota_bytes = 1000;
  Sim sim(options);
  ASSERT_EQ(upload(sim, "big.bin", std::string(850, 'x'))->status, 200);
  auto usage = sim.get_json("/files/usage");
  EXPECT_TRUE(usage["warn"]);
  EXPECT_FALSE(usage["over_quota"]);
  EXPECT_DOUBLE_EQ(usage["percent"].get<double>(), 85.0);

  auto refused = upload(sim, "more.bin", std::string(200, 'y'));
  EXPECT_EQ(refused->status, 413);
  EXPECT_NE(
      nlohmann::json::parse(refused->body)["error"]["message"].get<std::string>().find("quota"),
      std::string::npos);
  // A refused upload must leave no file behind, or the last upload would no longer fit.
  EXPECT_EQ(sim.get_json("/files/usage")["used_files"], 1);
  EXPECT_EQ(upload(sim, "fits.bin", std::string(150, 'z'))->status, 200);
}

TEST(SimFiles, QuotaCheckedBeforeTheUploadLetsTheLastOneCrossIt) {
  SimOptions options = Sim::default_options();
  options.file_quota_bytes = 1000;
  options.file_quota_checked_before_upload = true;
  Sim sim(options);
  ASSERT_EQ(upload(sim, "first.bin", std::string(900, 'x'))->status, 200);
  ASSERT_EQ(upload(sim, "crosses.bin", std::string(300, 'y'))->status, 200);
  auto usage = sim.get_json("/files/usage");
  EXPECT_TRUE(usage["over_quota"]);
  EXPECT_EQ(usage["used_bytes"], 1200);
  EXPECT_EQ(upload(sim, "refused.bin", "z")->status, 413);
  EXPECT_EQ(sim.get_json("/files/usage")["used_files"], 2);
}

TEST_F(SimTest, TopicBindingAndSyncTouchOnlyTheCallersFiles) {
  // The sizes differ (4, 6 and 2 bytes) so that the byte total freed later shows which files were
  // deleted.
  std::string a = uploaded_id(upload(sim_, "a.txt", "aaaa"));
  std::string b = uploaded_id(upload(sim_, "b.txt", "bbbbbb"));
  std::string c = uploaded_id(upload(sim_, "c.txt", "cc"));
  std::string other_token = sim_.device_login("other@example.com")["token"];
  std::string foreign = uploaded_id(upload(sim_, "x.txt", "xx", "", other_token));

  // Of the five ids, only a and b count. The repeated b is counted once, and the foreign and
  // unknown ids are skipped without failing the request, which gives 2.
  auto bound = sim_.post_json(
      "/files/topic", {{"topic_id", "session-9"}, {"file_ids", {a, b, b, foreign, "nope"}}});
  ASSERT_EQ(bound->status, 200);
  EXPECT_EQ(nlohmann::json::parse(bound->body)["updated"], 2);
  auto listing = sim_.get_json("/files/list")["files"];
  for (const auto& file : listing) {
    // c was not in the request, so its topic stays an empty string.
    EXPECT_EQ(file["topic_id"], file["file_id"] == c ? "" : "session-9");
  }

  // Keeping only a deletes b and c, which frees 6 + 2 = 8 bytes. The foreign id in the keep list
  // has no effect.
  auto synced = sim_.post_json("/files/sync", {{"keep_file_ids", {a, foreign}}});
  ASSERT_EQ(synced->status, 200);
  auto outcome = nlohmann::json::parse(synced->body);
  EXPECT_EQ(outcome["deleted"], 2);
  EXPECT_EQ(outcome["bytes_freed"], 8);
  EXPECT_EQ(sim_.get_json("/files/list")["files"].size(), 1u);
  // The other account's file was neither listed, nor bound, nor deleted.
  EXPECT_EQ(sim_.get_json("/files/list", other_token)["files"].size(), 1u);
  // Another account's file answers 404, just like an id that does not exist, so the answer does
  // not reveal that the file is there.
  EXPECT_EQ(sim_.client()->Get(("/v1/files/" + foreign).c_str())->status, 404);
  EXPECT_EQ(sim_.client()->Delete(("/v1/files/" + foreign).c_str())->status, 404);
}

TEST_F(SimTest, SyncRefusesToDeleteEverything) {
  upload(sim_, "keep.txt", "data");
  // An empty list, a missing list and a list of numbers. Each could be read as "keep nothing",
  // which would wipe the account, so the request must be refused.
  for (const auto& body : {nlohmann::json{{"keep_file_ids", nlohmann::json::array()}},
                           nlohmann::json::object(), nlohmann::json{{"keep_file_ids", {1, 2}}}}) {
    auto res = sim_.post_json("/files/sync", body);
    EXPECT_EQ(res->status, 400) << body.dump();
  }
  EXPECT_EQ(sim_.get_json("/files/usage")["used_files"], 1);
}

TEST_F(SimTest, BadUploadsAndTopicRequestsAreRefused) {
  // In order: JSON in place of a form, a wrong field name, an empty file, a topic of only spaces,
  // and a topic request without file ids.
  EXPECT_EQ(sim_.client()->Post("/v1/files", "{}", "application/json")->status, 400);
  httplib::MultipartFormDataItems wrong_field = {{"document", "x", "x.txt", "text/plain"}};
  EXPECT_EQ(sim_.client()->Post("/v1/files", wrong_field)->status, 400);
  EXPECT_EQ(upload(sim_, "empty.txt", "")->status, 400);
  EXPECT_EQ(sim_.post_json("/files/topic", {{"topic_id", " "}, {"file_ids", {"a"}}})->status, 400);
  EXPECT_EQ(sim_.post_json("/files/topic", {{"topic_id", "t"}})->status, 400);
}

TEST_F(SimTest, FilesExpire) {
  std::string id = uploaded_id(upload(sim_, "short.txt", "lived"));
  // 29 days is 2,505,600,000 ms, too large for a 32-bit int, hence the LL suffix. The file is
  // still served on day 29 and gone on day 31, on either side of its 30-day life.
  sim_.advance_ms(29LL * 86400 * 1000);
  EXPECT_EQ(sim_.client()->Get(("/v1/files/" + id).c_str())->status, 200);
  sim_.advance_ms(2LL * 86400 * 1000);
  EXPECT_EQ(sim_.client()->Get(("/v1/files/" + id).c_str())->status, 404);
  EXPECT_EQ(sim_.get_json("/files/usage")["used_files"], 0);
}

TEST(SimState, AccountsAndFilesSurviveRestartWithStateDir) {
  // The process id keeps test runs at the same time apart, and the remove_all that follows clears
  // leftovers from an earlier process with the same id.
  auto dir =
      std::filesystem::temp_directory_path() / ("kivoapi-sim-state-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  SimOptions options = Sim::default_options();
  options.state_dir = dir.string();
  std::string token;
  std::string id;
  {
    // The inner block ends this server's life before the second one opens the same directory.
    Sim sim(options);
    token = sim.device_login("keeper@example.com")["token"];
    id = uploaded_id(upload(sim, "kept.txt", "persisted bytes", "t1", token));
    // The chat spends some of the balance, so the restarted server has a changed account to
    // restore.
    sim.post_json("/chat/completions", chat_body({user_message("hi")}), token);
  }
  // No usable token is written to disk.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text.find(token), std::string::npos) << entry.path();
  }
  {
    Sim sim(options);
    // The old token must still work after the restart, even though its text was found in no saved
    // file.
    auto usage = sim.get_json("/usage", token);
    EXPECT_LT(usage["data"]["balance_micros"].get<std::int64_t>(), 5'000'000);
    auto download = sim.client(token)->Get(("/v1/files/" + id).c_str());
    ASSERT_EQ(download->status, 200);
    EXPECT_EQ(download->body, "persisted bytes");
    EXPECT_EQ(sim.get_json("/files/list", token)["files"][0]["topic_id"], "t1");
    // New uploads do not reuse the ids of saved files.
    EXPECT_NE(uploaded_id(upload(sim, "new.txt", "n", "", token)), id);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kivoapi_sim::testing
