/*
 * Sends pictures and a text instruction as one multipart POST and answers the call with image
 * sources. editImage checks the inputs, collectPictures decodes the base64 data, and the form is
 * built only once at least one picture carries data. A failed check answers the call before any
 * request is sent. The reply arrives later through exchangeJson, so the callback holds its own
 * copies of the call and the image type; answerEdit then turns the reply into data URLs or links.
 */
#include "commands/edit_image.h"

#include <cctype>
#include <variant>

#include "text/base64_lenient.h"
#include "text/multipart.h"
#include "text/service_text.h"

namespace kivo {

using bridge::Call;
using bridge::Json;
using namespace std::chrono_literals;

namespace {

struct Picture {
  std::string name;
  std::string mimeType;
  std::string bytes;
};

std::string trimmedOr(const std::string& value, const char* fallback) {
  std::string t = trimmed(value);
  return t.empty() ? std::string(fallback) : t;
}

// Picks the type written into the data URLs from the requested format, ignoring letter case: "JPG"
// gives image/jpeg. An empty or other format gives image/png, matching the "png" that editImage
// sends when no format is set.
std::string returnedMimeType(std::string format) {
  // tolower is undefined for negative values other than EOF, and char may be signed, hence the
  // cast to unsigned char.
  for (char& c : format) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (format == "jpg" || format == "jpeg") return "image/jpeg";
  if (format == "webp") return "image/webp";
  return "image/png";
}

// The pictures that carry data, or an error text.
std::variant<std::vector<Picture>, std::string> collectPictures(const Call& call) {
  // The lists run in parallel and filenames sets the length: missing data counts as empty, a
  // missing type becomes image/png, and surplus data or types are ignored.
  auto names = call.strings("filenames");
  auto mimeTypes = call.strings("mimeTypes");
  auto data = call.strings("dataBase64s");
  std::vector<Picture> pictures;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string text = i < data.size() ? data[i] : std::string();
    // An entry without data is skipped, while undecodable data fails the whole call.
    if (trimmed(text).empty()) continue;
    auto bytes = decodeBase64Lenient(text);
    if (!bytes) return std::string("du lieu base64 khong hop le");
    Picture picture;
    // The number comes from the input position, skipped entries included: a blank name at index 1
    // becomes "image2.png" even when it is the first picture kept.
    picture.name = trimmed(names[i]).empty() ? "image" + std::to_string(i + 1) + ".png" : names[i];
    picture.mimeType = trimmedOr(i < mimeTypes.size() ? mimeTypes[i] : std::string(), "image/png");
    picture.bytes = std::move(*bytes);
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

void answerEdit(const Call& call, const std::string& mimeType, long status, const Json& body,
                const std::string& raw) {
  if (!isSuccess(status)) {
    rejectWith(call, "Sua anh that bai: " + serviceErrorText(body, raw));
    return;
  }
  Json images = Json::array();
  Json revisedPrompts = Json::array();
  if (body.is_object() && body.contains("data") && body["data"].is_array()) {
    for (const auto& item : body["data"]) {
      // A prompt is kept even when its item has no image, so the two answer lists need not line up
      // index by index.
      if (auto prompt = item.find("revised_prompt");
          item.is_object() && prompt != item.end() && prompt->is_string())
        revisedPrompts.push_back(*prompt);
      if (!item.is_object()) continue;
      // Embedded data wins; the link is read only when b64_json is absent or not a string.
      if (auto b64 = item.find("b64_json"); b64 != item.end() && b64->is_string())
        images.push_back("data:" + mimeType + ";base64," + b64->get<std::string>());
      else if (auto url = item.find("url"); url != item.end() && url->is_string())
        images.push_back(*url);
    }
  }
  if (images.empty()) {
    call.reject("Sua anh that bai: server khong tra ve anh");
    return;
  }
  call.resolve(Json{{"images", images}, {"revised_prompts", revisedPrompts}});
}

}  // namespace

void editImage(const ServiceContext& context, const Call& call) {
  auto base = checkBaseUrl(call.str("baseUrl"));
  if (!base) return call.reject("base_url phai la http/https");
  if (trimmed(call.str("prompt")).empty()) return call.reject("Thieu mo ta sua anh");
  if (trimmed(call.str("model")).empty()) return call.reject("Thieu ten model");
  if (call.strings("filenames").empty()) return call.reject("Thieu anh dau vao");

  auto collected = collectPictures(call);
  if (auto* error = std::get_if<std::string>(&collected)) return call.reject(*error);
  auto& pictures = std::get<std::vector<Picture>>(collected);
  // Names alone do not prove there is a picture: collectPictures may have skipped every entry, and
  // front() below needs a non-empty list.
  if (pictures.empty()) return call.reject("Thieu anh dau vao");

  MultipartWriter form(multipartBoundary("----KivoAPIEdit", pictures.front().name));
  for (const auto& picture : pictures)
    form.addFile("image[]", picture.name, picture.mimeType, picture.bytes);
  std::uint64_t n = call.uint("n");
  form.addText("model", trimmed(call.str("model")));
  form.addText("prompt", trimmed(call.str("prompt")));
  form.addText("n", std::to_string(n == 0 ? 1 : n));
  form.addText("size", trimmedOr(call.str("size"), "auto"));
  form.addText("quality", trimmedOr(call.str("quality"), "low"));
  form.addText("output_format", trimmedOr(call.str("format"), "png"));

  auto request =
      serviceRequest(context, "POST", *base + "/images/edits", call.str("authorization"), 300s);
  request.headers.emplace_back("Content-Type", form.contentType());
  request.body = form.finish();
  std::string mimeType = returnedMimeType(call.str("format"));
  exchangeJson(context, call, std::move(request), "khong sua duoc anh: ",
               [call, mimeType](long status, const Json& body, const std::string& raw) {
                 answerEdit(call, mimeType, status, body, raw);
               });
}

}  // namespace kivo
