/*
 * Builds a multipart form body by appending to one string. Parts appear in the order of the add
 * calls, and finish must come last because it writes the closing boundary and moves the body out.
 * The boundary can be derived from a name by hash, so equal names give equal boundaries.
 */
#include "text/multipart.h"

#include <cstdint>

namespace kivo {

std::string fnv1a64Hex(std::string_view name) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : name) {
    // Without the cast, a char that is negative on this platform would flip the upper bits of the
    // hash too.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  static const char* digits = "0123456789abcdef";
  std::string out(16, '0');
  // Fills from the right, lowest four bits first, which keeps leading zeros.
  for (int i = 15; i >= 0; --i, hash >>= 4) out[i] = digits[hash & 0xF];
  return out;
}

std::string multipartBoundary(std::string_view prefix, std::string_view name) {
  return std::string(prefix) + fnv1a64Hex(name);
}

std::string escapeFormFileName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    // A line break would end the header line in the middle of the name.
    if (c == '\r' || c == '\n') continue;
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

void MultipartWriter::addFile(std::string_view field, std::string_view fileName,
                              std::string_view mimeType, std::string_view bytes) {
  // Each part starts with "--" and the boundary and ends with a line break, so the next delimiter
  // begins on its own line.
  body_.append("--").append(boundary_).append("\r\n");
  body_.append("Content-Disposition: form-data; name=\"").append(field).append("\"; filename=\"");
  body_.append(escapeFormFileName(fileName)).append("\"\r\n");
  body_.append("Content-Type: ").append(mimeType).append("\r\n\r\n");
  body_.append(bytes).append("\r\n");
}

void MultipartWriter::addText(std::string_view field, std::string_view value) {
  body_.append("--").append(boundary_).append("\r\n");
  body_.append("Content-Disposition: form-data; name=\"").append(field).append("\"\r\n\r\n");
  body_.append(value).append("\r\n");
}

std::string MultipartWriter::finish() {
  // The extra "--" after the boundary marks the end of the whole body.
  body_.append("--").append(boundary_).append("--\r\n");
  return std::move(body_);
}

}  // namespace kivo
