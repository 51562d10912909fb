/*
 * Tolerant readers for service replies, and checks for the values that go into requests. The JSON
 * field readers share one lookup that accepts any kind of value, so a missing field, a wrong type
 * or an unparsable body ends in a default and not an exception. The request helpers instead answer
 * nullopt for input they cannot accept, or encode it.
 */
#include "text/service_text.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace kivo {

using Json = nlohmann::json;

namespace {

// The pointer refers into `object` and is valid only while that value lives unchanged.
const Json* member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string trimmed(std::string_view text) {
  const char* blanks = " \t\r\n\f\v";
  auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(blanks);
  return std::string(text.substr(first, last - first + 1));
}

std::optional<std::string> checkBaseUrl(std::string_view baseUrl) {
  while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.remove_suffix(1);
  if (!startsWith(baseUrl, "http://") && !startsWith(baseUrl, "https://")) return std::nullopt;
  return std::string(baseUrl);
}

bool hasControlCharacter(std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    // Tab is allowed, and bytes from 0x80 up pass, so UTF-8 text is accepted.
    if ((byte < 0x20 && byte != '\t') || byte == 0x7f) return true;
  }
  return false;
}

std::optional<std::string> normalizeAuthorization(std::string_view authorization) {
  std::string value = trimmed(authorization);
  if (value.empty()) return std::nullopt;
  // Seven characters cover "bearer " with its blank. The lowered copy serves the comparison alone:
  // "BEARER abc" keeps its spelling, while "abc" becomes "Bearer abc".
  std::string lower = value.substr(0, 7);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower != "bearer ") value = "Bearer " + value;
  // Trimming removed line breaks at the ends; one inside the value would split the header line, so
  // the whole value is refused.
  if (hasControlCharacter(value)) return std::nullopt;
  return value;
}

// Looks for error.message, then a top-level message, then falls back to the raw body. An "error"
// that is plain text is not an object and is passed over.
std::string serviceErrorText(const Json& body, const std::string& rawBody) {
  if (const Json* error = member(body, "error"); error && error->is_object()) {
    if (const Json* message = member(*error, "message"); message && message->is_string())
      return message->get<std::string>();
  }
  if (const Json* message = member(body, "message"); message && message->is_string())
    return message->get<std::string>();
  return rawBody;
}

std::uint64_t toCount(const Json& value) {
  // Must come before the integer test, which is also true for unsigned values; reading those as
  // signed would spoil counts above the int64 range.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer()) {
    auto n = value.get<std::int64_t>();
    return n < 0 ? 0 : static_cast<std::uint64_t>(n);
  }
  if (value.is_number_float()) {
    double n = value.get<double>();
    // NaN needs its own test because every ordered comparison with it is false, and converting it
    // to an integer is undefined. Fractions are cut off: 3.9 counts as 3.
    if (std::isnan(n) || n <= 0) return 0;
    // 2^64 is the first double that does not fit.
    if (n >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(n);
  }
  return 0;
}

// Zero stands for a missing field as well as a real zero; callers cannot tell them apart.
std::uint64_t countField(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  return value ? toCount(*value) : 0;
}

std::string textField(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

bool flagField(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  return value && value->is_boolean() && value->get<bool>();
}

double numberField(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  return value && value->is_number() ? value->get<double>() : 0.0;
}

Json parseLenient(const std::string& body) {
  Json parsed = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  // A discarded value becomes null, on which the field readers answer their defaults.
  return parsed.is_discarded() ? Json() : parsed;
}

// Encodes text as one path segment, byte by byte: "a/b" becomes "a%2Fb", so it cannot add a level
// to the path.
std::string pathSegment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // A segment of just "." or ".." would mean a step between folders, so its dots are encoded,
  // giving "%2E" or "%2E%2E"; the dot in "a.b" stays.
  const bool dotsOnly = text == "." || text == "..";
  std::string segment;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                 (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '~' ||
                 (byte == '.' && !dotsOnly);
    if (plain) {
      segment += c;
    } else {
      segment += '%';
      segment += kHex[byte >> 4];
      segment += kHex[byte & 15];
    }
  }
  return segment;
}

}  // namespace kivo
