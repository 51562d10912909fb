/*
 * Tests text byte by byte against fixed ASCII sets, independent of the locale.
 */
#include "net/http_syntax.h"

#include <cstring>

namespace kivo::net {

bool isHttpToken(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // strchr also finds the zero that ends its set, so a NUL is ruled out first.
    if (!alnum && (c == '\0' || !std::strchr("!#$%&'*+-.^_`|~", c))) return false;
  }
  return true;
}

bool isValidHeaderValue(std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7f) return false;
  }
  return true;
}

}  // namespace kivo::net
