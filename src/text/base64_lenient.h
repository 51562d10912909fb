// Base64 as the page sends it: standard alphabet, white space anywhere,
// closing "=" optional.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// The decoded bytes, or nullopt when the text holds anything else (or data
// after the padding). Bits that do not fill a last byte are dropped.
std::optional<std::string> decodeBase64Lenient(std::string_view text);

}  // namespace kivo
