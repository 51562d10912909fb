// Text that crosses into JSON must be valid UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kivo {

bool isValidUtf8(std::string_view bytes);

// Copies `bytes`, replacing each invalid sequence with U+FFFD.
std::string toValidUtf8(std::string_view bytes);

}  // namespace kivo
