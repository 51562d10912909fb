/*
 * Checks the helpers that clean up values bound for the service and read what it sends back.
 * Unusable base URLs and authorizations give nullopt, and JSON fields of the wrong kind give a
 * default, so callers need no exception handling for either. The cases are plain inputs with their
 * expected results and share no state.
 */
#include "text/service_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace kivo {
namespace {

using Json = nlohmann::json;

TEST(CheckBaseUrlTest, DropsTrailingSlashesAndWantsHttpExactly) {
  EXPECT_EQ(checkBaseUrl("https://kivoapi.com/v1///"), "https://kivoapi.com/v1");
  EXPECT_EQ(checkBaseUrl("http://127.0.0.1:8080"), "http://127.0.0.1:8080");
  // The scheme must be in lower case and stand at the very start, so a leading space is not
  // trimmed away. "///" has nothing left once its slashes are dropped.
  for (const char* bad : {"wss://kivoapi.com", "ftp://x", "HTTPS://kivoapi.com", "kivoapi.com", "",
                          "///", " https://kivoapi.com"})
    EXPECT_EQ(checkBaseUrl(bad), std::nullopt) << bad;
}

TEST(NormalizeAuthorizationTest, AddsBearerOnceAndDropsUnsafeValues) {
  // Trimming comes first: a line break at the end disappears, one in the middle makes the value
  // unusable. A tab inside is allowed. "Bearer" counts as a scheme in any case, but only with a
  // space after it, so "Bearersk" is treated as a token.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"sk-123", "Bearer sk-123"},
      {"  sk-123 \n", "Bearer sk-123"},
      {"Bearer sk-1", "Bearer sk-1"},
      {"bearer sk-1", "bearer sk-1"},
      {"BEARER sk-1", "BEARER sk-1"},
      {"Bearersk", "Bearer Bearersk"},
      {"", std::nullopt},
      {" \t ", std::nullopt},
      {"sk\n123", std::nullopt},
      {"sk\x7f", std::nullopt},
      {"sk\t123", "Bearer sk\t123"},
  };
  for (const auto& [given, expected] : cases)
    EXPECT_EQ(normalizeAuthorization(given), expected) << given;
}

TEST(ServiceErrorTextTest, PrefersErrorMessageThenMessageThenTheRawBody) {
  EXPECT_EQ(serviceErrorText(Json::parse(R"({"error":{"message":"quota"},"message":"m"})"), "raw"),
            "quota");
  // An "error" that is not an object is passed over, and so is a message that is not text.
  EXPECT_EQ(serviceErrorText(Json::parse(R"({"error":"flat","message":"m"})"), "raw"), "m");
  EXPECT_EQ(serviceErrorText(Json::parse(R"({"error":{"message":5}})"), "raw"), "raw");
  EXPECT_EQ(serviceErrorText(Json(), "Bad Gateway"), "Bad Gateway");
}

TEST(ToCountTest, ConvertsAnyJsonValueToAnUnsignedCount) {
  // Values too large for 64 bits stop at this maximum and do not wrap around; negative ones stop
  // at 0.
  const auto max = std::numeric_limits<std::uint64_t>::max();
  const std::vector<std::pair<Json, std::uint64_t>> cases = {
      {Json::parse("42"), 42},
      {Json::parse("18446744073709551615"), max},
      {Json::parse("12.7"), 12},
      {Json::parse("0.99"), 0},
      {Json::parse("-5"), 0},
      {Json::parse("-0.5"), 0},
      {Json::parse("1e30"), max},
      {Json::parse("18446744073709551616"), max},  // read as a float just past the range
      {Json::parse("\"12\""), 0},
      {Json::parse("true"), 0},
      {Json(), 0},
      {Json::parse("[1]"), 0},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(toCount(value), expected) << value;
  EXPECT_EQ(countField(Json::parse(R"({"a":3})"), "missing"), 0u);
}

TEST(FieldReadersTest, TakeValuesOnlyOfTheirOwnType) {
  Json body = Json::parse(R"({"t":"x","n":5,"b":true,"s":"true","f":2.5})");
  EXPECT_EQ(textField(body, "t"), "x");
  EXPECT_EQ(textField(body, "n"), "");
  EXPECT_TRUE(flagField(body, "b"));
  EXPECT_FALSE(flagField(body, "s"));
  // Integers and fractions both count as numbers, while text gives 0.
  EXPECT_EQ(numberField(body, "f"), 2.5);
  EXPECT_EQ(numberField(body, "n"), 5.0);
  EXPECT_EQ(numberField(body, "t"), 0.0);
  // Broken JSON reads as null, which serviceErrorText accepts and answers with the raw body.
  EXPECT_TRUE(parseLenient("{not json").is_null());
}

}  // namespace
}  // namespace kivo
