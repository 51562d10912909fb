#include "commands/edit_image.h"

#include <gtest/gtest.h>

#include "fake_service.h"

namespace kivo::test {
namespace {

class EditImageTest : public ::testing::Test {
 protected:
  // The three lists belong together by position. The values mix blanks, stray spaces and odd
  // letter case to exercise trimming and defaults; the second picture's data is blank, which
  // counts as no picture.
  static Json args() {
    return Json{{"baseUrl", ""},
                {"authorization", ""},
                {"filenames", {"", "skip.png", "b.jpg"}},
                {"mimeTypes", {"image/webp", "image/png", " "}},
                {"dataBase64s", {"iVBORzE=", "  ", "SlBHMg=="}},
                {"prompt", "  make it blue "},
                {"model", " gpt-image-1"},
                {"size", ""},
                {"quality", " "},
                {"format", "JPG"},
                {"n", 0}};
  }

  bridge::Answer edit(Json a) {
    a["baseUrl"] = service_.base();
    return service_.run(&editImage, "edit_image", a);
  }

  FakeService service_;
};

TEST_F(EditImageTest, SendsTheFormByteForByteAndReadsPicturesInTheAskedFormat) {
  OneShotServer raw(jsonAnswer(R"({"data":[{"b64_json":"QUJD","revised_prompt":"blue"},)"
                               R"({"url":"https://cdn.example/x.png"},)"
                               R"({"revised_prompt":"only text"}]})"));
  Json a = args();
  a["baseUrl"] = raw.base();
  PendingCall pending("edit_image", a);
  // The context is the fake service's, but the request goes to the server named in baseUrl.
  editImage(service_.context(), pending.call());
  auto answer = pending.wait();
  ASSERT_TRUE(answer.ok) << answer.error;
  std::string head = raw.requestHead();
  EXPECT_EQ(head.rfind("POST /v1/images/edits HTTP/1.1\r\n", 0), 0u) << head;
  // The boundary checked below is fixed, not random, so the whole body can be compared with a
  // stored file.
  EXPECT_EQ(raw.requestBody(), readFile(KIVO_TEST_FIXTURES "/edit_image_body.bin"));
  EXPECT_NE(head.find("\r\nContent-Type: multipart/form-data; "
                      "boundary=----KivoAPIEditca722867ba879744\r\n"),
            std::string::npos)
      << head;
  EXPECT_EQ(head.find("Authorization"), std::string::npos);
  // The two lists don't pair up by index: the second picture comes from the second item, the
  // second prompt from the third, which has no picture.
  EXPECT_EQ(answer.value,
            (Json{{"images", {"data:image/jpeg;base64,QUJD", "https://cdn.example/x.png"}},
                  {"revised_prompts", {"blue", "only text"}}}));
}

TEST_F(EditImageTest, NamesTheMimeTypeOfReturnedPicturesAfterTheFormat) {
  // Letter case doesn't matter, and an empty or unknown format falls back to PNG.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"jpeg", "image/jpeg"}, {"WebP", "image/webp"}, {"", "image/png"}, {"gif", "image/png"}};
  service_.answer(200, R"({"data":[{"b64_json":"QQ=="}]})");
  for (const auto& [format, mime] : cases) {
    Json a = args();
    a["format"] = format;
    EXPECT_EQ(edit(a).value["images"][0], "data:" + mime + ";base64,QQ==") << format;
  }
}

TEST_F(EditImageTest, ChecksItsArgumentsBeforeSending) {
  struct Case {
    std::string key;
    Json value;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"baseUrl", "wss://x", "base_url phai la http/https"},
      {"prompt", " ", "Thieu mo ta sua anh"},
      {"model", "", "Thieu ten model"},
      {"filenames", Json::array(), "Thieu anh dau vao"},
      {"dataBase64s", {" ", ""}, "Thieu anh dau vao"},
      {"dataBase64s", {"iVBOR%zE="}, "du lieu base64 khong hop le"},
  };
  for (const auto& c : cases) {
    Json a = args();
    // Set before the case's own key, so that the baseUrl case can replace it. The edit helper
    // would overwrite that value again.
    a["baseUrl"] = service_.base();
    a[c.key] = c.value;
    EXPECT_EQ(service_.run(&editImage, "edit_image", a).error, c.error) << c.key;
  }
  EXPECT_EQ(service_.hits(), 0);
}

TEST_F(EditImageTest, FailsWhenTheServiceReturnsNoPicture) {
  // Status 200 isn't enough: an item with only a prompt still counts as no picture.
  for (std::string body : {R"({"data":[]})", R"({"data":[{"revised_prompt":"x"}]})", "{}"}) {
    service_.answer(200, body);
    EXPECT_EQ(edit(args()).error, "Sua anh that bai: server khong tra ve anh") << body;
  }
}

TEST_F(EditImageTest, SendsTheFieldDefaultsAndTheNamesOfUnnamedPictures) {
  OneShotServer raw(jsonAnswer(R"({"data":[{"url":"u"}]})"));
  Json a = args();
  a["baseUrl"] = raw.base();
  a["filenames"] = {" ", ""};
  // With no types given, each picture falls back to image/png. Blank names are numbered from 1.
  a["mimeTypes"] = Json::array();
  a["dataBase64s"] = {"QQ==", "Qg=="};
  a["format"] = "";
  a["n"] = 3;
  PendingCall pending("edit_image", a);
  editImage(service_.context(), pending.call());
  ASSERT_TRUE(pending.wait().ok);
  std::string body = raw.requestBody();
  EXPECT_NE(body.find("filename=\"image1.png\"\r\nContent-Type: image/png\r\n\r\nA\r\n"),
            std::string::npos);
  EXPECT_NE(body.find("filename=\"image2.png\"\r\nContent-Type: image/png\r\n\r\nB\r\n"),
            std::string::npos);
  EXPECT_NE(body.find("name=\"n\"\r\n\r\n3\r\n"), std::string::npos);
  EXPECT_NE(body.find("name=\"output_format\"\r\n\r\npng\r\n"), std::string::npos);
}

}  // namespace
}  // namespace kivo::test
