/*
 * Checks how a command's JSON arguments are validated against a table of expected keys, and how a
 * handler then reads them and answers. Validation returns an error text, or nothing when the
 * arguments fit. Most cases start from one valid object and spoil it in a single way. The last
 * tests build a `Call` directly, to read typed values and to show that one call gives one answer.
 */
#include <gtest/gtest.h>

#include "bridge/command.h"

namespace kivo::bridge {
namespace {

// The third field marks a key as optional; here that is `topicId` alone. Row order matters,
// because keys are checked in this order and the first bad one is reported.
const std::vector<ArgSpec> kUpload = {
    {"baseUrl", ArgType::kString}, {"fileIds", ArgType::kStringArray},
    {"body", ArgType::kBytes},     {"headers", ArgType::kHeaderMap},
    {"n", ArgType::kUnsigned},     {"topicId", ArgType::kString, true}};

// Returns a new object each time, so a case can change it freely. The body holds 0 and 255, the
// two ends of the byte range.
Json valid() {
  return Json::parse(R"({"baseUrl":"http://x","fileIds":["a","b"],"body":[0,255],
                         "headers":{"Accept":"*/*"},"n":3})");
}

TEST(ValidateArgs, AcceptsValidArgumentsWithExtrasAndAbsentOrNullOptionals) {
  EXPECT_FALSE(validateArgs("c", kUpload, valid()));
  Json withExtras = valid();
  withExtras["foo"] = 42;
  // Null in an optional key counts as absent, while null in a required key is reported as missing.
  withExtras["topicId"] = nullptr;
  EXPECT_FALSE(validateArgs("c", kUpload, withExtras));
  withExtras["topicId"] = "t1";
  EXPECT_FALSE(validateArgs("c", kUpload, withExtras));
}

TEST(ValidateArgs, RejectsMissingAndMistypedKeysInTableOrder) {
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    std::string expected;  // prefix of the error
  } cases[] = {
      {"missing first", [](Json& a) { a.erase("baseUrl"); },
       "command c missing required key baseUrl"},
      {"null required", [](Json& a) { a["fileIds"] = nullptr; },
       "command c missing required key fileIds"},
      {"order: first bad key wins",
       [](Json& a) {
         // Two keys are bad here: `n` is gone and `baseUrl` is a number. The error names
         // `baseUrl`, as its row comes first.
         a.erase("n");
         a["baseUrl"] = 1;
       },
       "invalid args `baseUrl` for command `c`: invalid type: integer"},
      {"string array holds a number",
       [](Json& a) {
         a["fileIds"] = Json::array({"a", 2});
       },
       "invalid args `fileIds` for command `c`: invalid type: integer"},
      {"byte out of range",
       [](Json& a) {
         // 256 is an integer, so the type is right and the value is wrong. That is why the text
         // says "invalid value" here but "invalid type" for a string.
         a["body"] = Json::array({1, 256});
       },
       "invalid args `body` for command `c`: invalid value: integer `256`, expected u8"},
      {"negative byte", [](Json& a) { a["body"] = Json::array({-1}); },
       "invalid args `body` for command `c`: invalid value"},
      {"bytes as string", [](Json& a) { a["body"] = "abc"; },
       "invalid args `body` for command `c`: invalid type: string"},
      {"header value not text",
       [](Json& a) {
         a["headers"] = {{"x", 1}};
       },
       "invalid args `headers` for command `c`: invalid type: integer"},
      {"negative unsigned", [](Json& a) { a["n"] = -3; },
       "invalid args `n` for command `c`: invalid value: integer `-3`"},
      {"float unsigned", [](Json& a) { a["n"] = 1.5; },
       "invalid args `n` for command `c`: invalid type: floating point"},
      {"optional of wrong type", [](Json& a) { a["topicId"] = 7; },
       "invalid args `topicId` for command `c`: invalid type: integer"},
  };
  for (const auto& c : cases) {
    Json args = valid();
    c.change(args);
    auto error = validateArgs("c", kUpload, args);
    ASSERT_TRUE(error) << c.name;
    // `rfind` with start 0 can match only at the very beginning, which makes this a prefix test;
    // the rest of the message may vary.
    EXPECT_EQ(error->rfind(c.expected, 0), 0u) << c.name << ": " << *error;
  }
}

TEST(ValidateArgs, ArgumentsMustBeAnObject) {
  EXPECT_TRUE(validateArgs("c", kUpload, Json::array()));
  // A null argument value behaves like an empty object and fails on the first required key,
  // whereas an array is refused for its own type.
  EXPECT_EQ(*validateArgs("c", kUpload, Json()), "command c missing required key baseUrl");
}

TEST(CallAccessors, ReadValidatedValues) {
  Json args = valid();
  args["topicId"] = "t";
  Answer answer;
  Call call("c", args, nullptr, [&](Answer a) { answer = std::move(a); });
  EXPECT_EQ(call.str("baseUrl"), "http://x");
  EXPECT_EQ(call.strings("fileIds"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(call.bytes("body"), (std::vector<uint8_t>{0, 255}));
  EXPECT_EQ(call.uint("n"), 3u);
  EXPECT_EQ(call.optStr("topicId"), "t");
  // An optional reader returns empty for a key that is not there, so handlers can ask without
  // checking first.
  EXPECT_FALSE(call.optUint("missing"));
  ASSERT_EQ(call.headers("headers").size(), 1u);
  EXPECT_EQ(call.headers("headers")[0].first, "Accept");
}

TEST(CallAnswer, FirstAnswerWins) {
  int answers = 0;
  Answer last;
  Call call("c", Json::object(), nullptr, [&](Answer a) {
    ++answers;
    last = std::move(a);
  });
  // Copies share the answered state. The reject through `copy` is delivered, and the later resolve
  // through `call` is dropped without a second callback, so a handler may pass copies around and
  // still answer once.
  Call copy = call;
  copy.reject("boom");
  call.resolve(1);
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(last.ok);
  EXPECT_EQ(last.error, "boom");
  EXPECT_TRUE(call.answered());
}

}  // namespace
}  // namespace kivo::bridge
