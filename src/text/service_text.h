// Rules shared by the commands that talk to the service's file and image API:
// base URLs, the Authorization value, error texts and lenient number reading.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// Without leading and trailing white space (space, TAB, CR, LF, FF, VT).
std::string trimmed(std::string_view text);

// `baseUrl` without its trailing "/"s, when it then starts with "http://" or
// "https://" (letter case exact); nullopt otherwise.
std::optional<std::string> checkBaseUrl(std::string_view baseUrl);

// The Authorization header value for the page's `authorization`, or nullopt
// when none is sent: blank, or holding a control character.
std::optional<std::string> normalizeAuthorization(std::string_view authorization);

// The service's explanation of a failed answer: error.message, else message,
// else the raw body.
std::string serviceErrorText(const nlohmann::json& body, const std::string& rawBody);

// A JSON value as an unsigned count: negative, missing or non-numbers give 0,
// fractions are cut off, values too large give the largest count.
std::uint64_t toCount(const nlohmann::json& value);

// A member of `object` as a count / text / flag / number, by the same rules.
std::uint64_t countField(const nlohmann::json& object, std::string_view key);
std::string textField(const nlohmann::json& object, std::string_view key);
bool flagField(const nlohmann::json& object, std::string_view key);
double numberField(const nlohmann::json& object, std::string_view key);

// The body parsed as JSON; anything unparsable reads as null.
nlohmann::json parseLenient(const std::string& body);

bool hasControlCharacter(std::string_view text);

// `text` as one URL path segment: every byte but letters, digits and "-._~"
// percent-encoded, and the dots of "." and ".." too, so that an id can never
// reach another path.
std::string pathSegment(std::string_view text);

}  // namespace kivo
