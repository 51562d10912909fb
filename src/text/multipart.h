// Multipart form bodies built byte for byte, so the service sees exactly the
// same request whatever produced it.
#pragma once

#include <string>
#include <string_view>

namespace kivo {

// FNV-1a 64 of `name` as 16 lower-case hex digits.
std::string fnv1a64Hex(std::string_view name);

// `prefix` + fnv1a64Hex(name), e.g. "----KivoAPIUpload" + hash of the file name.
std::string multipartBoundary(std::string_view prefix, std::string_view name);

// A file name fit for a quoted parameter: backslash doubled, quote escaped,
// CR and LF removed.
std::string escapeFormFileName(std::string_view name);

class MultipartWriter {
 public:
  explicit MultipartWriter(std::string boundary) : boundary_(std::move(boundary)) {}

  void addFile(std::string_view field, std::string_view fileName, std::string_view mimeType,
               std::string_view bytes);
  void addText(std::string_view field, std::string_view value);
  // Closes the body and hands it over.
  std::string finish();

  std::string contentType() const { return "multipart/form-data; boundary=" + boundary_; }

 private:
  std::string boundary_;
  std::string body_;
};

}  // namespace kivo
