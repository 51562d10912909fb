/*
 * Runs the file commands and the image edit against a fake service, then checks both the answer a
 * caller gets and the request that reached the service. A test sets the service's answer, runs a
 * command with arguments completed by withBase, and reads back the result, the last request or the
 * hit count. An answer stays in force until the next one replaces it, so it must be set before the
 * run and can serve several runs. The download tests share a fixture that gives each test its own
 * temporary folder and decides which folders count as chosen by the user.
 */
#include "commands/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "commands/edit_image.h"
#include "fake_service.h"

namespace kivo::test {
namespace {

namespace fs = std::filesystem;
using CommandFn = void (*)(const ServiceContext&, const bridge::Call&);

// One row for each command, so the same three failures can be tried on all of them. An empty
// refusedText means that a refusal is no error for this command: it answers ok with the value
// false, as delete_file does.
struct CommandCase {
  std::string name;
  CommandFn run;
  // Must be complete enough to pass the command's own checks. A blank fileId, for example, would
  // end the call before the service is asked and upset the hit count.
  Json args;  // besides baseUrl and authorization
  std::string cannotSendPrefix;
  std::string refusedText;  // for an answer 500 {"error":{"message":"quota"}}
};

// The list is built on first use and shared by reference. Its size is also the number of requests
// the prefix test expects. Refusal texts differ on purpose: oldest_files and download_file report
// the status, "HTTP 500", where the other errors carry the service's message, "quota".
const std::vector<CommandCase>& commandCases() {
  static const std::vector<CommandCase> cases = {
      {"file_usage", &fileUsage, Json::object(),
       "khong doc duoc muc dung file: ", "Doc muc dung file that bai: quota"},
      {"list_files", &listFiles, Json::object(),
       "khong lay duoc danh sach file: ", "Lay danh sach file that bai: quota"},
      {"oldest_files", &oldestFiles, Json::object(),
       "khong doc duoc danh sach file: ", "Doc danh sach file that bai: HTTP 500"},
      {"download_file", &downloadFile,
       Json{{"fileId", "f1"}, {"filename", "a.txt"}, {"targetDir", ""}},
       "khong tai duoc file: ", "Tai file that bai: HTTP 500"},
      {"delete_file", &deleteFile, Json{{"fileId", "f1"}}, "khong xoa duoc file: ", ""},
      {"attach_topic", &attachTopic, Json{{"topicId", "t"}, {"fileIds", {"f1"}}},
       "khong gan topic duoc file: ", "Gan topic that bai: quota"},
      {"sync_files", &syncFiles, Json{{"keepFileIds", {"f1"}}},
       "khong dong bo duoc file: ", "Dong bo file that bai: quota"},
      {"upload_file", &uploadFile,
       Json{{"filename", "a.txt"}, {"mimeType", "text/plain"}, {"dataBase64", "aGk="}},
       "khong upload duoc file: ", "Upload that bai: quota"},
      {"edit_image", &editImage,
       Json{{"filenames", {"a.png"}},
            {"mimeTypes", {"image/png"}},
            {"dataBase64s", {"aGk="}},
            {"prompt", "p"},
            {"model", "m"},
            {"size", ""},
            {"quality", ""},
            {"format", ""},
            {"n", 1}},
       "khong sua duoc anh: ", "Sua anh that bai: quota"},
  };
  return cases;
}

// Takes args by value, so a row of the shared table is never changed by a run. Passing {} gives a
// null Json, which the first assignment by key turns into an object.
Json withBase(Json args, const std::string& base, const std::string& authorization = "") {
  args["baseUrl"] = base;
  args["authorization"] = authorization;
  return args;
}

// Each command goes through three rounds: a base URL of the wrong scheme, a port that does not
// answer, and a service that refuses. Only the last round reaches the fake service.
TEST(FileCommandsTest, EveryCommandReportsItsOwnPrefixes) {
  FakeService service;
  std::string unreachable = "http://127.0.0.1:" + std::to_string(closedPort()) + "/v1";
  for (const auto& c : commandCases()) {
    SCOPED_TRACE(c.name);
    PendingCall badBase(c.name, withBase(c.args, "wss://kivoapi.com/v1"));
    c.run(service.context(), badBase.call());
    // The whole text is compared: a bad base URL gives the same message for every command, without
    // the command's prefix.
    EXPECT_EQ(badBase.wait().error, "base_url phai la http/https");

    PendingCall offline(c.name, withBase(c.args, unreachable));
    c.run(service.context(), offline.call());
    auto answer = offline.wait();
    EXPECT_FALSE(answer.ok);
    // rfind with start position 0 can match only at the beginning, so this is a "starts with"
    // check. The rest of the text depends on the network error, so the next check asks only that
    // some reason follows the prefix.
    EXPECT_EQ(answer.error.rfind(c.cannotSendPrefix, 0), 0u) << answer.error;
    EXPECT_GT(answer.error.size(), c.cannotSendPrefix.size());

    // Set again for each command, though the same answer would stay in force.
    service.answer(500, R"({"error":{"message":"quota"}})");
    PendingCall refused(c.name, withBase(c.args, service.base()));
    c.run(service.context(), refused.call());
    answer = refused.wait();
    if (c.refusedText.empty()) {
      EXPECT_TRUE(answer.ok);
      EXPECT_EQ(answer.value, false);
    } else {
      EXPECT_EQ(answer.error, c.refusedText);
    }
  }
  // One hit for each row proves that the first two rounds sent nothing here and that no command
  // repeats a request after a 500.
  EXPECT_EQ(service.hits(), static_cast<int>(commandCases().size()));
}

TEST(FileCommandsTest, FallsBackToMessageThenTheRawBodyForRefusals) {
  FakeService service;
  // There is no error.message in this body, so the top-level message is used. The second answer is
  // not JSON at all, so its raw text becomes the reason.
  service.answer(403, R"({"message":"no access"})");
  EXPECT_EQ(service.run(&listFiles, "list_files", withBase({}, service.base())).error,
            "Lay danh sach file that bai: no access");
  service.answer(502, "Bad Gateway", "text/plain");
  EXPECT_EQ(service.run(&fileUsage, "file_usage", withBase({}, service.base())).error,
            "Doc muc dung file that bai: Bad Gateway");
}

TEST(FileCommandsTest, SendsTheNormalizedAuthorizationToTheRightPath) {
  FakeService service;
  service.answer(200, "{}");
  // The blanks around the token are dropped before "Bearer " is put in front: " tok " is sent as
  // "Bearer tok".
  service.run(&fileUsage, "file_usage", withBase({}, service.base(), " tok "));
  EXPECT_EQ(service.last().path, "/v1/files/usage");
  EXPECT_EQ(service.last().headers.find("Authorization")->second, "Bearer tok");

  // A value of blanks only counts as no authorization. The header must then be absent, not present
  // with an empty value.
  service.run(&listFiles, "list_files", withBase({}, service.base(), "   "));
  EXPECT_EQ(service.last().path, "/v1/files/list");
  EXPECT_EQ(service.last().headers.count("Authorization"), 0u);
}

TEST(FileCommandsTest, ReadsPercentAsACountInUsageAndAsANumberInTheListing) {
  FakeService service;
  // One answer serves both commands below. Counts turn -5 and the text "12" into 0, and 12.7 is
  // cut to 12; a flag is true only for a JSON true, so "yes" reads as false.
  service.answer(200, R"({"used_bytes":-5,"max_bytes":"12","used_files":3,"percent":12.7,)"
                      R"("warn":true,"over_quota":"yes"})");
  auto usage = service.run(&fileUsage, "file_usage", withBase({}, service.base()));
  EXPECT_EQ(usage.value, Json::parse(R"({"used_bytes":0,"max_bytes":0,"used_files":3,)"
                                     R"("percent":12,"warn":true,"over_quota":false})"));
  auto listing = service.run(&listFiles, "list_files", withBase({}, service.base()));
  // The listing keeps the fraction that the usage command cuts off. The body has no "files" field,
  // which reads as an empty list and not as an error.
  EXPECT_EQ(listing.value["percent"], 12.7);
  EXPECT_EQ(listing.value["files"], Json::array());
  // Seven fits the six usage fields plus "files", so a field added to the listing has to be
  // counted here too.
  EXPECT_EQ(listing.value.size(), 7u);
}

TEST(FileCommandsTest, ListsFileRecordsWithDefaultsForMissingOrMistypedFields) {
  FakeService service;
  // Three entries of falling quality: a full record without "kind", a record with a numeric id and
  // a negative size, and a plain string. None of them may make the whole listing fail.
  service.answer(200, R"({"percent":50,"files":[)"
                      R"({"file_id":"f1","filename":"a.pdf","mime_type":"application/pdf",)"
                      R"("bytes":10,"created_at":"2024-01-01","expires_at":99,"topic_id":"t1"},)"
                      R"({"file_id":7,"bytes":-1,"kind":"artifact"},)"
                      R"("not an object"]})");
  auto listing = service.run(&listFiles, "list_files", withBase({}, service.base()));
  ASSERT_TRUE(listing.ok) << listing.error;
  // The service sent the integer 50; the listing reads it as a number all the same.
  EXPECT_EQ(listing.value["percent"], 50.0);
  const auto& files = listing.value["files"];
  // The string entry is kept as a record made of defaults, so positions in the answer match
  // positions in the service's list.
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0], Json::parse(R"({"file_id":"f1","filename":"a.pdf",)"
                                  R"("mime_type":"application/pdf","bytes":10,)"
                                  R"("created_at":"2024-01-01","expires_at":99,)"
                                  R"("topic_id":"t1","kind":"attachment"})"));
  // An id that is not a string reads as the empty text.
  EXPECT_EQ(files[1]["file_id"], "");
  EXPECT_EQ(files[1]["bytes"], 0);
  EXPECT_EQ(files[1]["kind"], "artifact");
  // Even an entry that is not an object gets the default kind, the same one the first record got
  // for its missing field.
  EXPECT_EQ(files[2]["kind"], "attachment");
}

TEST(FileCommandsTest, OldestFilesReadTheUsageAnswersList) {
  FakeService service;
  // The "extra" field is there to show that records are rebuilt from known fields and not passed
  // through.
  service.answer(200, R"({"oldest_files":[{"file_id":"f","filename":"n","bytes":4,)"
                      R"("created_at":"c","extra":1}]})");
  auto answer = service.run(&oldestFiles, "oldest_files", withBase({}, service.base()));
  // The command has no endpoint of its own: it asks for the usage answer and picks the list out of
  // it.
  EXPECT_EQ(service.last().path, "/v1/files/usage");
  EXPECT_EQ(answer.value,
            Json::parse(R"([{"file_id":"f","filename":"n","bytes":4,"created_at":"c"}])"));
  // An object where a list is expected counts as an empty list, and the command still succeeds.
  service.answer(200, R"({"oldest_files":{}})");
  EXPECT_EQ(service.run(&oldestFiles, "oldest_files", withBase({}, service.base())).value,
            Json::array());
}

TEST(FileCommandsTest, DeleteAnswersFalseForBlankIdsWithoutAskingAndForRefusals) {
  FakeService service;
  auto blank =
      service.run(&deleteFile, "delete_file", withBase(Json{{"fileId", "  "}}, service.base()));
  // A blank id would leave only the path of the whole collection, so it is answered with false
  // before any request. The hit count below confirms it.
  EXPECT_EQ(blank.value, false);
  EXPECT_EQ(service.hits(), 0);

  // Success comes from the status alone: a 204 has no body to parse, yet the answer is true. The
  // id is also trimmed, so " f1 \t" ends up as /v1/files/f1.
  service.answer(204, "");
  auto deleted =
      service.run(&deleteFile, "delete_file", withBase(Json{{"fileId", " f1 \t"}}, service.base()));
  EXPECT_EQ(deleted.value, true);
  EXPECT_EQ(service.last().method, "DELETE");
  EXPECT_EQ(service.last().path, "/v1/files/f1");

  // The message "gone" is not passed on; a refused delete is a plain false.
  service.answer(404, R"({"error":{"message":"gone"}})");
  EXPECT_EQ(
      service.run(&deleteFile, "delete_file", withBase(Json{{"fileId", "f1"}}, service.base()))
          .value,
      false);
}

TEST(FileCommandsTest, AFileIdIsOnePathSegmentWhateverItHolds) {
  FakeService service;
  service.answer(200, "x", "text/plain");
  // Letters, digits and "-", "_", "~" pass as they are, other bytes become escapes. A "%" is
  // escaped as well, so "%2F" turns into "%252F" and is not taken for a slash. Dots stay inside a
  // name, but an id of just ".." becomes "%2E%2E", because a bare dot segment would be resolved to
  // the parent path. Text outside ASCII is escaped byte by byte, so the three bytes of one letter
  // give three escapes.
  struct Case {
    const char* fileId;
    const char* target;
  } cases[] = {
      {"../../x?y", "/v1/files/..%2F..%2Fx%3Fy"}, {"..", "/v1/files/%2E%2E"},
      {" f.1-a_b~ ", "/v1/files/f.1-a_b~"},       {"a b#c%2F", "/v1/files/a%20b%23c%252F"},
      {"t\xe1\xba\xbf", "/v1/files/t%E1%BA%BF"},
  };
  for (const auto& c : cases) {
    service.run(&deleteFile, "delete_file", withBase(Json{{"fileId", c.fileId}}, service.base()));
    // The target is compared because it still holds the escapes as sent. Delete and download must
    // build the same one from the same id.
    EXPECT_EQ(service.last().target, c.target) << "delete_file " << c.fileId;
    service.run(
        &downloadFile, "download_file",
        withBase(Json{{"fileId", c.fileId}, {"filename", "a"}, {"targetDir", ""}}, service.base()));
    EXPECT_EQ(service.last().target, c.target) << "download_file " << c.fileId;
  }
}

TEST(FileCommandsTest, AttachAndSyncSkipTheServiceForEmptyLists) {
  FakeService service;
  EXPECT_EQ(service
                .run(&attachTopic, "attach_topic",
                     withBase(Json{{"topicId", "t"}, {"fileIds", Json::array()}}, service.base()))
                .value,
            0);
  // A topic of blanks counts as missing even though there is a file to attach.
  EXPECT_EQ(service
                .run(&attachTopic, "attach_topic",
                     withBase(Json{{"topicId", " "}, {"fileIds", {"f"}}}, service.base()))
                .value,
            0);
  // Here an empty keep list means "nothing to do". Sent to the service, it could be read as "keep
  // no file", so it must not go out; the answer has the usual shape with zeros.
  EXPECT_EQ(service
                .run(&syncFiles, "sync_files",
                     withBase(Json{{"keepFileIds", Json::array()}}, service.base()))
                .value,
            (Json{{"deleted", 0}, {"bytes_freed", 0}}));
  EXPECT_EQ(service.hits(), 0);
}

TEST(FileCommandsTest, AttachAndSyncSendTheirJsonBodies) {
  FakeService service;
  // The updated count is read like other counts, so 2.9 is cut to 2 and not rounded to 3.
  service.answer(200, R"({"updated":2.9})");
  auto attached = service.run(
      &attachTopic, "attach_topic",
      withBase(Json{{"topicId", " t1 "}, {"fileIds", {"a", "b"}}}, service.base(), "tok"));
  EXPECT_EQ(attached.value, 2);
  auto seen = service.last();
  EXPECT_EQ(seen.path, "/v1/files/topic");
  EXPECT_EQ(seen.headers.find("Content-Type")->second, "application/json");
  // Blanks matter only for deciding whether a topic was given: " t1 " is sent unchanged, unlike a
  // file id. Both sides are parsed, so key order and spacing in the body do not matter.
  EXPECT_EQ(Json::parse(seen.body), Json::parse(R"({"topic_id":" t1 ","file_ids":["a","b"]})"));

  service.answer(200, R"({"deleted":3,"bytes_freed":4096})");
  auto synced =
      service.run(&syncFiles, "sync_files", withBase(Json{{"keepFileIds", {"k"}}}, service.base()));
  EXPECT_EQ(synced.value, (Json{{"deleted", 3}, {"bytes_freed", 4096}}));
  EXPECT_EQ(Json::parse(service.last().body), Json::parse(R"({"keep_file_ids":["k"]})"));
}

// The folder name holds the process id and the test name, so tests running in parallel do not
// share files.
class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("kivo-download-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run may have left. The folder is not created here, so a test that
    // needs it to exist beforehand must create it.
    fs::remove_all(folder_);
    chooseTestFolder();
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The test's folder stands for one the user chose in a dialog.
  void chooseTestFolder() {
    service_.chooseFolders([this](const fs::path& folder) {
      // Resolves links in the part of the path that exists and accepts a part that does not exist
      // yet, which is needed because the folder may still be missing.
      auto chosen = fs::weakly_canonical(folder_);
      // Compares component by component. Reaching the end of chosen means that folder is the same
      // path or lies below it: /tmp/a covers /tmp/a/sub but not /tmp/ab, which a comparison of
      // plain text would let through.
      auto [end, at] = std::mismatch(chosen.begin(), chosen.end(), folder.begin(), folder.end());
      return end == chosen.end();
    });
  }

  // The file id is fixed at "f1"; tests about ids call the command directly.
  bridge::Answer download(std::string filename, std::string targetDir) {
    return service_.run(
        &downloadFile, "download_file",
        withBase(Json{{"fileId", "f1"}, {"filename", filename}, {"targetDir", targetDir}},
                 service_.base()));
  }

  FakeService service_;
  fs::path folder_;
};

TEST_F(DownloadTest, WritesIntoTheFolderUnderASafeName) {
  // The length is given because the text holds a zero byte; without it the string would end after
  // "PDF". The 9 bytes must arrive in the file unchanged.
  service_.answer(200, std::string("PDF\0bytes", 9), "application/pdf");
  // Backslashes count as separators, so only "x:y.txt" is left of the name, and its colon becomes
  // "_". The target folder is trimmed, and the missing "sub" is created.
  auto answer = download("..\\..\\x:y.txt", "  " + folder_.string() + "/sub  ");
  ASSERT_TRUE(answer.ok) << answer.error;
  fs::path expected = folder_ / "sub" / "x_y.txt";
  EXPECT_EQ(answer.value, (Json{{"filename", "x_y.txt"},
                                {"mime_type", "application/pdf"},
                                {"path", expected.string()},
                                {"bytes", 9}}));
  EXPECT_EQ(readFile(expected), std::string("PDF\0bytes", 9));
  EXPECT_EQ(service_.last().path, "/v1/files/f1");
}

TEST_F(DownloadTest, OverwritesAnExistingFileAndNamesEmptyNamesDownloadBin) {
  service_.answer(200, "new", "text/plain");
  fs::create_directories(folder_);
  // The old text is longer than the new one, so a write that did not cut the file first would
  // leave a tail behind. The temporary stream closes at the end of the statement, before the
  // download starts.
  std::ofstream(folder_ / "download.bin") << "old and longer";
  auto answer = download("", folder_.string());
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value["filename"], "download.bin");
  EXPECT_EQ(readFile(folder_ / "download.bin"), "new");
}

TEST_F(DownloadTest, TakesTheMimeTypeOnlyWhenItIsPlainText) {
  service_.answer(200, "x", "text/plain; charset=utf-8");
  EXPECT_EQ(download("a", folder_.string()).value["mime_type"], "text/plain; charset=utf-8");
  // A single byte outside ASCII makes the whole type unusable, and the general binary type is
  // answered in its place. Parameters such as a charset are fine.
  service_.answer(200, "x", "text/plain; name=\xc3\xa9");
  EXPECT_EQ(download("a", folder_.string()).value["mime_type"], "application/octet-stream");
}

TEST_F(DownloadTest, UsesDownloadsInTheHomeFolderWhenNoFolderIsGiven) {
  const char* savedProfile = std::getenv("USERPROFILE");
  const char* savedHome = std::getenv("HOME");
  // The values are copied because setenv may invalidate what getenv returned. From here on the two
  // pointers serve only to tell whether a variable was set at all.
  std::string profile = savedProfile ? savedProfile : "", home = savedHome ? savedHome : "";
  // USERPROFILE will name a folder that does not exist and HOME one that does, so the result shows
  // that the first is passed over. There is no Downloads folder yet; the download has to make it.
  fs::create_directories(folder_ / "home");
  ::setenv("USERPROFILE", (folder_ / "no-such-folder").c_str(), 1);
  ::setenv("HOME", (folder_ / "home").c_str(), 1);
  service_.answer(200, "x", "text/plain");
  auto answer = download("a.txt", " ");
  // The environment is restored before the first ASSERT, which would leave the test at once and
  // let the changed variables reach later tests. A variable that was unset is removed again, not
  // set to empty text.
  if (savedProfile)
    ::setenv("USERPROFILE", profile.c_str(), 1);
  else
    ::unsetenv("USERPROFILE");
  if (savedHome)
    ::setenv("HOME", home.c_str(), 1);
  else
    ::unsetenv("HOME");
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value["path"], (folder_ / "home" / "Downloads" / "a.txt").string());
}

TEST_F(DownloadTest, ReportsFoldersAndFilesThatCannotBeWritten) {
  service_.answer(200, "x", "text/plain");
  fs::create_directories(folder_);
  // A regular file in the middle of the path makes it impossible to create the folder below it.
  std::ofstream(folder_ / "plain-file") << "in the way";
  auto answer = download("a.txt", (folder_ / "plain-file" / "sub").string());
  EXPECT_EQ(answer.error.rfind("khong tao duoc thu muc: ", 0), 0u) << answer.error;

  // A directory already has the name of the file to write, so the folder is fine but opening the
  // file fails.
  fs::create_directories(folder_ / "taken");
  answer = download("taken", folder_.string());
  EXPECT_EQ(answer.error.rfind("khong ghi duoc file: ", 0), 0u) << answer.error;
}

TEST_F(DownloadTest, RefusesABlankFileIdWithoutAsking) {
  auto answer = service_.run(
      &downloadFile, "download_file",
      withBase(Json{{"fileId", " "}, {"filename", "a"}, {"targetDir", ""}}, service_.base()));
  // The id is checked before anything is sent, and unlike delete_file a blank one is an error
  // here.
  EXPECT_EQ(answer.error, "Thieu file_id");
  EXPECT_EQ(service_.hits(), 0);
}

TEST_F(DownloadTest, WritesOnlyIntoTheDownloadFolderOrAChosenOne) {
  service_.answer(200, "x", "text/plain");
  fs::create_directories(folder_ / "home" / "Downloads");
  fs::create_directories(folder_ / "elsewhere");
  // The link lies inside the download folder but leads out of it, so a check on the path as
  // written would accept it.
  fs::create_symlink(folder_ / "elsewhere", folder_ / "home" / "Downloads" / "link-out");
  const char* savedHome = std::getenv("HOME");
  std::string home = savedHome ? savedHome : "";
  const char* savedProfile = std::getenv("USERPROFILE");
  std::string profile = savedProfile ? savedProfile : "";
  ::unsetenv("USERPROFILE");
  ::setenv("HOME", (folder_ / "home").c_str(), 1);
  // Only the download folder counts now, not the test's folder.
  service_.chooseFolders(nullptr);

  const fs::path downloads = folder_ / "home" / "Downloads";
  // The allowed rows are the default folder, the same folder named outright, and new folders below
  // it. The row with two ".." climbs from Downloads over home to the test's folder and ends in
  // "elsewhere", although its text begins with the allowed folder. A relative path is refused too.
  struct Case {
    std::string targetDir;
    bool allowed;
  } cases[] = {
      {"", true},
      {downloads.string(), true},
      {(downloads / "new" / "sub").string(), true},
      {(downloads / ".." / ".." / "elsewhere").string(), false},
      {(downloads / "link-out").string(), false},
      {(folder_ / "elsewhere").string(), false},
      {"/etc", false},
      {"relative/folder", false},
  };
  // Answers are collected first and checked later, so that the environment is restored before a
  // check can end the test.
  std::vector<bridge::Answer> answers;
  for (const auto& c : cases) answers.push_back(download("a.txt", c.targetDir));
  // Lets the test's folder count as chosen again while HOME still points into it, so "elsewhere",
  // refused a moment ago, is now accepted for that reason alone.
  chooseTestFolder();
  auto chosen = download("b.txt", (folder_ / "elsewhere").string());

  if (savedHome)
    ::setenv("HOME", home.c_str(), 1);
  else
    ::unsetenv("HOME");
  // No else branch is needed: the test itself removed the variable, so one that was unset before
  // is already in its old state.
  if (savedProfile) ::setenv("USERPROFILE", profile.c_str(), 1);

  for (std::size_t i = 0; i < answers.size(); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(answers[i].ok, c.allowed) << c.targetDir << ": " << answers[i].error;
    if (!c.allowed)
      EXPECT_EQ(answers[i].error, "khong duoc ghi vao thu muc: " + c.targetDir +
                                      " (chi thu muc Downloads hoac thu muc da chon)");
  }
  // Three refused rows lead to this folder, so the missing a.txt shows that the refusal came
  // before any write. The allowed download uses the name b.txt to keep this check meaningful.
  EXPECT_FALSE(fs::exists(folder_ / "elsewhere" / "a.txt"));
  ASSERT_TRUE(chosen.ok) << chosen.error;
  EXPECT_EQ(readFile(folder_ / "elsewhere" / "b.txt"), "x");
}

}  // namespace
}  // namespace kivo::test
