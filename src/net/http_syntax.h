// The small pieces of HTTP syntax the host checks before it sends anything.
#pragma once

#include <string_view>

namespace kivo::net {

// A token as in method and header names: one or more of the tchar set.
bool isHttpToken(std::string_view text);

// A header value without control characters other than TAB (DEL is refused too).
bool isValidHeaderValue(std::string_view text);

}  // namespace kivo::net
