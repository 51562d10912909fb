/*
 * Checks how uploadFile turns its arguments into a multipart request and how it merges the
 * service's reply with what was sent. Tests that look at the exact bytes on the wire point baseUrl
 * at a OneShotServer, while those concerned with replies or hit counts go through upload() and the
 * FakeService. In both cases the file content arrives as base64 text.
 */
#include <gtest/gtest.h>

#include "commands/files.h"
#include "fake_service.h"

namespace kivo::test {
namespace {

class UploadTest : public ::testing::Test {
 protected:
  bridge::Answer upload(Json args) {
    args["baseUrl"] = service_.base();
    // Filled in only when absent, so a test can supply its own value, whereas baseUrl is always
    // overwritten.
    if (!args.contains("authorization")) args["authorization"] = "tok";
    return service_.run(&uploadFile, "upload_file", args);
  }

  FakeService service_;
};

// The head as received, with header names lower-cased for lookups.
std::string lowerHead(std::string head) {
  // tolower is undefined for negative values, which bytes above 127 would be where char is signed.
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head;
}

TEST_F(UploadTest, SendsTheMultipartBodyByteForByte) {
  OneShotServer raw(jsonAnswer(R"({"file_id":"f1"})"));
  // The base64 text has a line break inside and no padding, and both must be accepted. Its 19
  // characters make four groups of 3 bytes and a tail of 2, hence the 14 bytes expected below. The
  // spaces around the topic are trimmed before it becomes a header.
  PendingCall pending("upload_file", Json{{"baseUrl", raw.base()},
                                          {"authorization", "tok"},
                                          {"filename", "ghi chú \"v2\"\\a.txt"},
                                          {"mimeType", "text/plain"},
                                          {"dataBase64", "bGluZTEN\nCgD/LS1lbmQ"},
                                          {"topicId", " t1 "}});
  uploadFile(service_.context(), pending.call());
  auto answer = pending.wait();
  ASSERT_TRUE(answer.ok) << answer.error;
  std::string head = raw.requestHead();
  EXPECT_EQ(head.rfind("POST /v1/files HTTP/1.1\r\n", 0), 0u) << head;
  EXPECT_EQ(raw.requestBody(), readFile(KIVO_TEST_FIXTURES "/upload_body.bin"));
  EXPECT_NE(head.find("\r\nContent-Type: multipart/form-data; "
                      "boundary=----KivoAPIUpload5c72307fa8a1ffd6\r\n"),
            std::string::npos)
      << head;
  EXPECT_NE(head.find("\r\nx-kivo-topic: t1\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nAuthorization: Bearer tok\r\n"), std::string::npos) << head;
  // What the service did not say comes from what was sent.
  EXPECT_EQ(answer.value, (Json{{"file_id", "f1"},
                                {"filename", "ghi chú \"v2\"\\a.txt"},
                                {"mime_type", "text/plain"},
                                {"bytes", 14}}));
}

TEST_F(UploadTest, UsesDefaultsForBlankNamesAndLeavesOutUnusableTopics) {
  // A blank topic, one with a control character and a missing one must all leave the header out.
  // The null entry means that the key is not passed at all.
  for (Json topic : {Json(" "), Json("a\tb"), Json(nullptr)}) {
    OneShotServer raw(
        jsonAnswer(R"({"id":"i9","filename":"stored.bin","mime_type":"x/y","bytes":99})"));
    Json args{{"baseUrl", raw.base()},
              {"authorization", " "},
              {"filename", "  "},
              {"mimeType", ""},
              {"dataBase64", ""}};
    if (!topic.is_null()) args["topicId"] = topic;
    PendingCall pending("upload_file", args);
    uploadFile(service_.context(), pending.call());
    auto answer = pending.wait();
    ASSERT_TRUE(answer.ok) << answer.error;
    // Values in the reply win over the local ones: 99 bytes are reported although the upload was
    // empty.
    EXPECT_EQ(
        answer.value,
        (Json{{"file_id", "i9"}, {"filename", "stored.bin"}, {"mime_type", "x/y"}, {"bytes", 99}}));
    std::string head = lowerHead(raw.requestHead());
    EXPECT_EQ(head.find("x-kivo-topic"), std::string::npos) << topic;
    EXPECT_EQ(head.find("authorization"), std::string::npos);
    EXPECT_NE(raw.requestBody().find(
                  "filename=\"upload.bin\"\r\nContent-Type: application/octet-stream\r\n\r\n\r\n"),
              std::string::npos);
  }
}

TEST_F(UploadTest, NeedsAStringIdInTheAnswer) {
  struct Case {
    std::string answer;
    std::string fileId;  // "" = the command fails
  };
  // A string "id" is preferred to "file_id". A number is passed over, so {"id":7,"file_id":"f1"}
  // gives f1, but an empty string counts as found and fails the upload even with a usable
  // "file_id" beside it.
  const std::vector<Case> cases = {
      {R"({"file_id":"f1"})", "f1"},
      {R"({"id":"i1","file_id":"f1"})", "i1"},
      {R"({"id":7,"file_id":"f1"})", "f1"},
      {R"({"id":7})", ""},
      {R"({"id":""})", ""},
      {R"({"id":"","file_id":"f1"})", ""},
      {R"(not json)", ""},
  };
  for (const auto& c : cases) {
    service_.answer(201, c.answer);
    auto answer = upload(Json{{"filename", "a"}, {"mimeType", "b"}, {"dataBase64", "aGk="}});
    if (c.fileId.empty()) {
      EXPECT_EQ(answer.error, "Upload that bai: server khong tra ve file_id") << c.answer;
    } else {
      EXPECT_EQ(answer.value["file_id"], c.fileId) << c.answer;
      // The reply names no size, so this is the decoded length: four characters with one pad make
      // 2 bytes.
      EXPECT_EQ(answer.value["bytes"], 2);
    }
  }
}

TEST_F(UploadTest, RefusesBadBase64WithoutSending) {
  auto answer =
      upload(Json{{"filename", "a"}, {"mimeType", "b"}, {"dataBase64", "data:;base64,aGk="}});
  EXPECT_EQ(answer.error, "du lieu base64 khong hop le");
  EXPECT_EQ(service_.hits(), 0);
}

}  // namespace
}  // namespace kivo::test
