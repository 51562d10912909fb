/*
 * Decodes a base64 file from the page, posts it as a multipart form and answers with the stored
 * file's id, name, type and size. Input that fails a check is rejected before a request is built.
 * The reply handler runs later, so it keeps copies of what was sent and uses them wherever the
 * service's reply leaves a field out.
 */
#include "commands/files.h"
#include "text/base64_lenient.h"
#include "text/multipart.h"
#include "text/service_text.h"

namespace kivo {

using bridge::Call;
using bridge::Json;
using namespace std::chrono_literals;

namespace {

// Trims only to decide whether the value is blank; a usable value is returned with its spaces
// intact.
std::string orDefault(const std::string& value, const char* fallback) {
  return trimmed(value).empty() ? std::string(fallback) : value;
}

bool hasAnyControl(std::string_view text) {
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and count as controls; the cast
    // lets UTF-8 text through.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return true;
  }
  return false;
}

}  // namespace

void uploadFile(const ServiceContext& context, const Call& call) {
  auto base = checkBaseUrl(call.str("baseUrl"));
  if (!base) {
    call.reject("base_url phai la http/https");
    return;
  }
  std::string fileName = orDefault(call.str("filename"), "upload.bin");
  std::string mimeType = orDefault(call.str("mimeType"), "application/octet-stream");
  auto bytes = decodeBase64Lenient(call.str("dataBase64"));
  if (!bytes) {
    call.reject("du lieu base64 khong hop le");
    return;
  }

  MultipartWriter form(multipartBoundary("----KivoAPIUpload", fileName));
  form.addFile("file", fileName, mimeType, *bytes);
  auto request = serviceRequest(context, "POST", *base + "/files", call.str("authorization"), 300s);
  request.headers.emplace_back("Content-Type", form.contentType());
  if (auto topic = call.optStr("topicId")) {
    std::string topicId = trimmed(*topic);
    // A line break in the value could end the header and begin another. A topic id with a control
    // character is left out and the upload still goes ahead without it.
    if (!topicId.empty() && !hasAnyControl(topicId))
      request.headers.emplace_back("x-kivo-topic", topicId);
  }
  request.body = form.finish();

  // The decoded size is taken now because the bytes do not outlive this function, while the
  // handler does.
  auto sentBytes = static_cast<std::uint64_t>(bytes->size());
  exchangeJson(
      context, call, std::move(request), "khong upload duoc file: ",
      [call, fileName, mimeType, sentBytes](long status, const Json& body, const std::string& raw) {
        if (!isSuccess(status)) {
          rejectWith(call, "Upload that bai: " + serviceErrorText(body, raw));
          return;
        }
        auto isText = [&](const char* key) { return body.contains(key) && body[key].is_string(); };
        // A text "id" takes precedence over "file_id": a reply with "a" and "b" in them gives "a".
        std::string fileId = isText("id") ? textField(body, "id") : textField(body, "file_id");
        if (fileId.empty()) {
          call.reject("Upload that bai: server khong tra ve file_id");
          return;
        }
        auto textOr = [&](const char* key, const std::string& sent) {
          return isText(key) ? textField(body, key) : sent;
        };
        // A size that is missing, negative, fractional or text is replaced by the number of bytes
        // sent.
        bool hasBytes = body.contains("bytes") && body["bytes"].is_number_unsigned();
        call.resolve(Json{{"file_id", fileId},
                          {"filename", textOr("filename", fileName)},
                          {"mime_type", textOr("mime_type", mimeType)},
                          {"bytes", hasBytes ? body["bytes"].get<std::uint64_t>() : sentBytes}});
      });
}

}  // namespace kivo
