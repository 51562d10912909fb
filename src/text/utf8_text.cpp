#include "text/utf8_text.h"

#include <cstdint>

namespace kivo {

namespace {

// Checks the sequence at `at`. Returns its length when valid, else 0 and sets
// `consumed` to the bytes one replacement character stands for: the lead byte
// plus the continuation bytes that still fit (the "maximal subpart").
// Overlong forms, surrogates and values above U+10FFFF are invalid.
std::size_t checkSequence(std::string_view s, std::size_t at, std::size_t& consumed) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  consumed = 1;
  std::uint8_t lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length;
  std::uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i >= s.size()) return 0;
    std::uint8_t b = byte(at + i);
    std::uint8_t min = i == 1 ? low : 0x80, max = i == 1 ? high : 0xBF;
    if (b < min || b > max) return 0;
    consumed = i + 1;
  }
  return length;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t consumed;
    std::size_t n = checkSequence(bytes, i, consumed);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string toValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t consumed;
    std::size_t n = checkSequence(bytes, i, consumed);
    if (n == 0) {
      out.append("\xEF\xBF\xBD");
      i += consumed;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace kivo
