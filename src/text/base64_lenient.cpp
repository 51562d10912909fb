/*
 * Decodes base64 in one pass, gathering six bits per character and emitting a byte whenever eight
 * are ready.
 */
#include "text/base64_lenient.h"

#include <cstdint>

namespace kivo {

namespace {

int sextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::optional<std::string> decodeBase64Lenient(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 3);
  std::uint32_t bits = 0;
  int bitCount = 0;
  bool padding = false;
  for (char c : text) {
    if (isSkipped(c)) continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    int sextet = sextetOf(c);
    // Once "=" is seen, just white space and more "=" may follow.
    if (sextet < 0 || padding) return std::nullopt;
    // For "TWE=", the bit count runs 6, 12 (emits "M", leaves 4), 10 (emits "a", leaves 2). Used
    // bits are not cleared; they shift upward and the mask below hides them.
    bits = (bits << 6) | static_cast<std::uint32_t>(sextet);
    bitCount += 6;
    if (bitCount >= 8) {
      bitCount -= 8;
      out.push_back(static_cast<char>((bits >> bitCount) & 0xFF));
    }
  }
  return out;
}

}  // namespace kivo
