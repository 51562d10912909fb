// Percent-decoding shared by the asset store (request paths) and the loopback callback (query
// components). Malformed escapes stay as written; decoding is bytewise, so the result may need
// checking as UTF-8 by the caller.
#pragma once

#include <string>
#include <string_view>

namespace kivo {

inline int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%20" becomes " "; with `plusIsSpace` (form-encoded queries) "+" becomes " " too.
inline std::string percentDecodeBytes(std::string_view text, bool plusIsSpace = false) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (plusIsSpace && c == '+') {
      out.push_back(' ');
      continue;
    }
    if (c == '%' && i + 2 < text.size()) {
      const int hi = hexDigitValue(text[i + 1]);
      const int lo = hexDigitValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace kivo
