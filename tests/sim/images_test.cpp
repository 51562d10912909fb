#include <openssl/evp.h>

#include "image_codecs.h"
#include "sim_fixture.h"

namespace kivoapi_sim::testing {
namespace {

// EVP_DecodeBlock turns every four characters into three bytes and counts padding as zero bytes,
// so the padding is subtracted afterwards. For "TQ==" it reports 3 bytes, two "=" are taken off,
// and one byte remains. The input must be valid base64 without line breaks, with a length
// divisible by four.
std::string from_base64(const std::string& text) {
  std::string out(text.size() / 4 * 3, '\0');
  int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                               reinterpret_cast<const unsigned char*>(text.data()),
                               static_cast<int>(text.size()));
  size_t padding =
      (text.size() > 0 && text.back() == '=') + (text.size() > 1 && text[text.size() - 2] == '=');
  out.resize(static_cast<size_t>(length) - padding);
  return out;
}

nlohmann::json generate(const Sim& sim, const nlohmann::json& body, int expected_status = 200) {
  auto res = sim.post_json("/images/generations", body);
  // The message is cut to 200 characters because a successful body can hold a whole encoded
  // picture.
  EXPECT_EQ(res->status, expected_status) << res->body.substr(0, 200);
  return nlohmann::json::parse(res->body);
}

TEST_F(SimTest, GenerationAnswersDecodablePicturesInEachFormat) {
  struct Case {
    std::string format;
    std::string magic;
  };
  // The leading bytes are compared as well as decoded, because decoding alone would not show that
  // the server answered in the format that was asked for.
  for (const auto& c :
       {Case{"png", "\x89PNG"}, Case{"jpeg", "\xff\xd8\xff"}, Case{"webp", "RIFF"}}) {
    auto answer = generate(sim_, {{"model", "gpt-image-2.5-flare"},
                                  {"prompt", "a red fox in snow"},
                                  {"n", 1},
                                  {"size", "96x64"},
                                  {"quality", "low"},
                                  {"output_format", c.format}});
    ASSERT_EQ(answer["data"].size(), 1u) << c.format;
    const auto& item = answer["data"][0];
    EXPECT_NE(item["revised_prompt"].get<std::string>().find("a red fox in snow"),
              std::string::npos);
    std::string bytes = from_base64(item["b64_json"]);
    EXPECT_EQ(bytes.rfind(c.magic, 0), 0u) << c.format;
    auto picture = decode_image(bytes);
    ASSERT_TRUE(picture) << c.format;
    EXPECT_EQ(picture->width, 96);
    EXPECT_EQ(picture->height, 64);
  }
}

TEST_F(SimTest, GenerationIsDeterministicAndVariantsDiffer) {
  // Sending the same body twice must give identical data, revised prompts included, while the
  // pictures within one answer must differ from each other.
  nlohmann::json body = {
      {"model", "gpt-image-2.5-flare"}, {"prompt", "blue lighthouse"}, {"n", 3}, {"size", "64x64"}};
  auto first = generate(sim_, body);
  auto second = generate(sim_, body);
  ASSERT_EQ(first["data"].size(), 3u);
  EXPECT_EQ(first["data"], second["data"]);
  EXPECT_NE(first["data"][0]["b64_json"], first["data"][1]["b64_json"]);
  EXPECT_NE(first["data"][1]["revised_prompt"], first["data"][2]["revised_prompt"]);

  // "auto" is a square picture of 1024 pixels.
  auto automatic = generate(sim_, {{"model", "gpt-image-2.5-flare"}, {"prompt", "x y z"}});
  // The request leaves out the size, so this also shows that "auto" is the default.
  auto picture = decode_image(from_base64(automatic["data"][0]["b64_json"]));
  EXPECT_EQ(picture->width, 1024);
  EXPECT_EQ(picture->height, 1024);
}

TEST_F(SimTest, UrlFormServesTheImageWithoutAToken) {
  auto answer = generate(sim_, {{"model", "gpt-image-2.5-flare"},
                                {"prompt", "green hills"},
                                {"size", "64x64"},
                                {"response_format", "url"}});
  ASSERT_FALSE(answer["data"][0].contains("b64_json"));
  std::string url = answer["data"][0]["url"];
  ASSERT_EQ(url.rfind(sim_.base() + "/images/", 0), 0u) << url;
  // The address lies outside /v1 and is fetched with no Authorization header, as an image tag in a
  // page would do.
  auto image = sim_.client("")->Get(url.substr(sim_.base().size()).c_str());
  ASSERT_EQ(image->status, 200);
  EXPECT_EQ(image->get_header_value("Content-Type"), "image/png");
  EXPECT_TRUE(decode_image(image->body));
  // The picture is kept among the account's files as an artifact.
  auto files = sim_.get_json("/files/list")["files"];
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0]["kind"], "artifact");
  // An unknown image name gives 404 and not a request for credentials.
  EXPECT_EQ(sim_.client("")->Get("/images/0123abcd.png")->status, 404);
}

TEST_F(SimTest, GenerationRejectsBadParameters) {
  // This body is valid as it stands, and each round replaces a single key, so a refusal can only
  // come from that key.
  const nlohmann::json base = {{"model", "gpt-image-2.5-flare"}, {"prompt", "a cat"}};
  const std::pair<const char*, nlohmann::json> changes[] = {
      {"model", "claude-haiku-5-5"},
      {"prompt", "   "},
      {"n", 0},
      {"n", 11},
      {"size", "big"},
      {"size", "10x10"},
      {"quality", "ultra"},
      {"output_format", "gif"},
      {"response_format", "file"},
  };
  for (const auto& [key, value] : changes) {
    nlohmann::json body = base;
    body[key] = value;
    auto answer = generate(sim_, body, 400);
    EXPECT_TRUE(answer["error"]["message"].is_string()) << key;
  }
  // Nine refused requests must leave the account's cost at zero: nothing is charged before the
  // parameters are accepted.
  EXPECT_EQ(sim_.get_json("/usage")["data"]["cost_micros"], 0);
}

// Pictures repeat the field "image[]" and are numbered from 1 in their file names. The
// damaged-picture test relies on that numbering when it looks for "image1.png" in the error
// message.
httplib::MultipartFormDataItems edit_form(const std::vector<std::string>& pictures,
                                          const std::string& prompt,
                                          const std::string& size = "auto",
                                          const std::string& format = "png") {
  httplib::MultipartFormDataItems items;
  for (size_t i = 0; i < pictures.size(); ++i) {
    items.push_back(
        {"image[]", pictures[i], "image" + std::to_string(i + 1) + ".png", "image/png"});
  }
  for (const auto& [name, value] :
       std::vector<std::pair<std::string, std::string>>{{"model", "gpt-image-2.5-flare"},
                                                        {"prompt", prompt},
                                                        {"n", "1"},
                                                        {"size", size},
                                                        {"quality", "low"},
                                                        {"output_format", format}}) {
    // Leaving the file name and content type empty makes these plain form fields instead of
    // uploaded files.
    items.push_back({name, value, "", ""});
  }
  return items;
}

// Builds a PNG of one flat colour with four bytes per pixel, so 80 by 60 needs 19,200 bytes.
// Callers vary the red value; green and blue stay at 100 and 50, so the channels differ and a
// grayscale edit can be detected. Alpha is 255, fully opaque.
std::string picture_bytes(int width, int height, std::uint8_t red) {
  Raster raster{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height * 4)};
  for (size_t i = 0; i < raster.rgba.size(); i += 4) {
    raster.rgba[i] = red;
    raster.rgba[i + 1] = 100;
    raster.rgba[i + 2] = 50;
    raster.rgba[i + 3] = 255;
  }
  return encode_image(raster, ImageFormat::kPng);
}

TEST_F(SimTest, EditsTransformTheUploadedPicture) {
  std::string source = picture_bytes(80, 60, 200);
  auto res = sim_.client()->Post("/v1/images/edits", edit_form({source}, "make it grayscale"));
  ASSERT_EQ(res->status, 200) << res->body;
  auto answer = nlohmann::json::parse(res->body);
  ASSERT_EQ(answer["data"].size(), 1u);
  EXPECT_TRUE(answer["data"][0]["revised_prompt"].is_string());
  auto edited = decode_image(from_base64(answer["data"][0]["b64_json"]));
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->width, 80);  // "auto" keeps the input's size
  EXPECT_EQ(edited->height, 60);
  // Inside the frame the picture is now gray.
  const std::uint8_t* centre = &edited->rgba[(30 * 80 + 40) * 4];
  // The offset is (30 * 80 + 40) * 4 = 9760, the pixel at row 30, column 40, in the middle of the
  // picture. Equal red, green and blue mean gray; the source had 200, 100 and 50.
  EXPECT_EQ(centre[0], centre[1]);
  EXPECT_EQ(centre[1], centre[2]);

  // Two inputs of different sizes with an explicit output size: the result must follow the
  // request, not either input. The prompt also carries non-ASCII text through the form.
  auto jpeg = sim_.client()->Post(
      "/v1/images/edits",
      edit_form({source, picture_bytes(40, 40, 10)}, "ghép hai ảnh này", "128x64", "jpeg"));
  ASSERT_EQ(jpeg->status, 200);
  auto combined =
      decode_image(from_base64(nlohmann::json::parse(jpeg->body)["data"][0]["b64_json"]));
  ASSERT_TRUE(combined);
  EXPECT_EQ(combined->width, 128);
  EXPECT_EQ(combined->height, 64);
}

TEST_F(SimTest, EditsRejectMissingOrDamagedPictures) {
  auto none = sim_.client()->Post("/v1/images/edits", edit_form({}, "edit"));
  EXPECT_EQ(none->status, 400);
  auto damaged = sim_.client()->Post("/v1/images/edits", edit_form({"not a picture"}, "edit"));
  EXPECT_EQ(damaged->status, 400);
  // The error must name the uploaded file, so that a user who sent several pictures knows which
  // one to replace.
  EXPECT_NE(nlohmann::json::parse(damaged->body)["error"]["message"].get<std::string>().find(
                "image1.png"),
            std::string::npos);
  // The picture is valid here, so the empty prompt is the only reason left for the refusal.
  auto no_prompt = sim_.client()->Post("/v1/images/edits", edit_form({picture_bytes(8, 8, 1)}, ""));
  EXPECT_EQ(no_prompt->status, 400);
}

nlohmann::json image_requests(const Sim& sim, const std::string& token = kDevToken) {
  auto res = sim.client(token)->Get("/sim/image-requests");
  EXPECT_EQ(res->status, 200);
  return nlohmann::json::parse(res->body)["data"];
}

TEST_F(SimTest, ImageRequestsAreLoggedForTheirAccountWithTheReceivedPictures) {
  std::string first = picture_bytes(16, 16, 1);
  std::string second = picture_bytes(8, 8, 2);
  auto edit = sim_.client()->Post("/v1/images/edits", edit_form({first, second}, "ghép"));
  ASSERT_EQ(edit->status, 200);
  generate(sim_, {{"model", "gpt-image-2.5-flare"}, {"prompt", "a fox"}, {"size", "64x64"}});

  auto log = image_requests(sim_);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0]["endpoint"], "edits");
  EXPECT_EQ(log[0]["prompt"], "ghép");
  ASSERT_EQ(log[0]["images"].size(), 2u);
  EXPECT_EQ(log[0]["images"][1]["filename"], "image2.png");
  EXPECT_EQ(log[0]["images"][1]["bytes"], second.size());
  EXPECT_NE(log[0]["images"][0]["fingerprint"], log[0]["images"][1]["fingerprint"]);
  EXPECT_EQ(log[1]["endpoint"], "generations");
  EXPECT_EQ(log[1]["prompt"], "a fox");

  auto other = sim_.device_login("someone-else@example.com");
  EXPECT_TRUE(image_requests(sim_, other["token"].get<std::string>()).empty());
}

TEST_F(SimTest, PromptsNamingAnErrorFailThatWayWithoutCharging) {
  for (const auto& [prompt, status] :
       std::vector<std::pair<std::string, int>>{{"a fox error 500", 500}, {"error 402 fox", 402}}) {
    auto answer = generate(sim_, {{"model", "gpt-image-2.5-flare"}, {"prompt", prompt}}, status);
    EXPECT_TRUE(answer["error"]["message"].is_string()) << prompt;
    auto edit =
        sim_.client()->Post("/v1/images/edits", edit_form({picture_bytes(8, 8, 1)}, prompt));
    EXPECT_EQ(edit->status, status) << prompt;
  }
  EXPECT_EQ(sim_.get_json("/usage")["data"]["cost_micros"], 0);
}

TEST_F(SimTest, GrainMakesAPhotoSizedPicture) {
  nlohmann::json body = {
      {"model", "gpt-image-2.5-flare"}, {"prompt", "a fox"}, {"size", "256x256"}};
  auto plain = generate(sim_, body)["data"][0]["b64_json"].get<std::string>();
  body["prompt"] = "a fox, film grain";
  auto grainy = generate(sim_, body)["data"][0]["b64_json"].get<std::string>();
  EXPECT_GT(grainy.size(), 4 * plain.size());
  EXPECT_EQ(grainy, generate(sim_, body)["data"][0]["b64_json"].get<std::string>());
}

}  // namespace
}  // namespace kivoapi_sim::testing
