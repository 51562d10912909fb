/*
 * Writes the stream payloads as JSON text by hand, growing the string once for a whole chunk and
 * filling it through a raw cursor. Both payloads begin with the same id prefix, which leaves the
 * object open for the caller to finish. Nothing needs escaping, since only digits, Base64
 * characters and fixed text are written.
 */
#include "commands/stream_events.h"

#include <array>
#include <charconv>
#include <cstring>

namespace kivo {

namespace {

// The length counts the comma. Value 7 is stored as "7," with length 2, and the two bytes after it
// are filler.
struct ByteText {
  char text[4];
  std::uint8_t length;
};

// "0," .. "255," precomputed: a chunk is mostly copying these.
const std::array<ByteText, 256>& byteTexts() {
  static const auto table = [] {
    std::array<ByteText, 256> out{};
    for (unsigned i = 0; i < 256; ++i) {
      // The limit of three characters leaves the fourth for the comma, which 255 needs.
      auto [end, ec] = std::to_chars(out[i].text, out[i].text + 3, i);
      *end = ',';
      out[i].length = static_cast<std::uint8_t>(end - out[i].text + 1);
    }
    return out;
  }();
  return table;
}

void appendId(std::string& out, std::uint32_t requestId) {
  // The largest id, 4294967295, has ten digits, so the conversion cannot run out of room.
  char digits[12];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, requestId);
  out.append("{\"request_id\":");
  out.append(digits, end);
}

// Standard alphabet with padding, as `Uint8Array.fromBase64` and `atob` read it.
void appendBase64(std::string& out, std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t start = out.size();
  // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.resize(start + (bytes.size() + 2) / 3 * 4);
  char* cursor = out.data() + start;
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t whole = bytes.size() / 3 * 3;
  for (std::size_t i = 0; i < whole; i += 3) {
    std::uint32_t n = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
    *cursor++ = kAlphabet[n >> 18];
    *cursor++ = kAlphabet[(n >> 12) & 63];
    *cursor++ = kAlphabet[(n >> 6) & 63];
    *cursor++ = kAlphabet[n & 63];
  }
  std::size_t rest = bytes.size() - whole;
  if (rest == 0) return;
  // The missing low bytes count as zero. A lone 0x4D becomes 0x4D0000, whose top two groups are 19
  // and 16, giving "TQ==".
  std::uint32_t n = in[whole] << 16;
  if (rest == 2) n |= in[whole + 1] << 8;
  *cursor++ = kAlphabet[n >> 18];
  *cursor++ = kAlphabet[(n >> 12) & 63];
  *cursor++ = rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
  *cursor++ = '=';
}

}  // namespace

std::string chunkPayload(std::uint32_t requestId, std::string_view bytes, ChunkEncoding encoding) {
  if (encoding == ChunkEncoding::kBase64) {
    std::string out;
    out.reserve(40 + (bytes.size() + 2) / 3 * 4);
    appendId(out, requestId);
    out.append(",\"chunk_base64\":\"");
    appendBase64(out, bytes);
    out.append("\"}");
    return out;
  }
  const auto& texts = byteTexts();
  std::string out;
  out.reserve(40 + bytes.size() * 4);
  appendId(out, requestId);
  out.append(",\"chunk\":[");
  // Every entry is copied as four bytes and the cursor advances by its length,
  // which keeps the loop free of branches and capacity checks.
  std::size_t start = out.size();
  // Four bytes per value is the longest entry, so even the last full copy stays inside the string.
  out.resize(start + bytes.size() * 4);
  char* cursor = out.data() + start;
  for (char c : bytes) {
    const ByteText& t = texts[static_cast<unsigned char>(c)];
    std::memcpy(cursor, t.text, 4);
    cursor += t.length;
  }
  // Cuts the unused tail and the last comma: 7 and 255 fill 6 of 8 bytes and end as "7,255". Empty
  // input has no comma, and cutting one would remove the bracket.
  out.resize(static_cast<std::size_t>(cursor - out.data()) - (bytes.empty() ? 0 : 1));
  out.append("]}");
  return out;
}

std::string endPayload(std::uint32_t requestId) {
  std::string out;
  appendId(out, requestId);
  out.append(",\"status\":0}");
  return out;
}

}  // namespace kivo
