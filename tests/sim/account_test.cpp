/*
 * Checks who may call the simulator and what the calls cost. Requests go through the raw HTTP
 * client, with full /v1 paths, or through the JSON helpers, which take the path without that
 * prefix. Tokens come from a device login and can be revoked by a chat message, and paid calls
 * lower a balance that the usage endpoint reports in micros, credits and VND. The tests on
 * spending depend on a simulator whose balance nothing else has touched.
 */
#include <cmath>

#include "sim_fixture.h"

namespace kivoapi_sim::testing {
namespace {

TEST_F(SimTest, EveryApiCallNeedsAValidToken) {
  struct Call {
    std::string method;
    std::string path;
  };
  const Call calls[] = {
      {"GET", "/v1/usage"},
      {"GET", "/v1/models"},
      {"GET", "/v1/images/models"},
      {"POST", "/v1/chat/completions"},
      {"POST", "/v1/images/generations"},
      {"POST", "/v1/images/edits"},
      {"POST", "/v1/files"},
      {"GET", "/v1/files/usage"},
      {"GET", "/v1/files/list"},
      {"GET", "/v1/files/file-000001"},
      {"DELETE", "/v1/files/file-000001"},
      {"POST", "/v1/files/topic"},
      {"POST", "/v1/files/sync"},
  };
  // The empty and the wrong token must be refused alike. The file paths and the "{}" bodies need
  // not be meaningful, because 401 is expected before anything else about the request matters.
  for (const std::string token : {"", "wrong-token-value"}) {
    auto client = sim_.client(token);
    for (const auto& call : calls) {
      httplib::Result res = call.method == "GET" ? client->Get(call.path.c_str())
                            : call.method == "DELETE"
                                ? client->Delete(call.path.c_str())
                                : client->Post(call.path.c_str(), "{}", "application/json");
      // A failed connection leaves the result without a response, so this has to stop the test
      // before res is dereferenced.
      ASSERT_TRUE(res) << call.path;
      EXPECT_EQ(res->status, 401) << call.method << " " << call.path << " token=" << token;
      auto body = nlohmann::json::parse(res->body, nullptr, false);
      EXPECT_TRUE(body["error"]["message"].is_string()) << call.path;
    }
  }
}

TEST_F(SimTest, RevokeTokenScenarioRefusesThatTokenFromThenOn) {
  std::string token = sim_.device_login()["token"];
  std::string other = sim_.device_login("other@kivoapi.local")["token"];
  ASSERT_EQ(sim_.client(token)->Get("/v1/usage")->status, 200);

  // The message text triggers the scenario. The token is already refused in the answer to this
  // very request, which is a plain 401 although a stream was asked for.
  auto revoked = sim_.post_json("/chat/completions",
                                chat_body({user_message("please revoke token")}, true), token);
  EXPECT_EQ(revoked->status, 401);
  for (const char* path : {"/v1/usage", "/v1/models"}) {
    // Revoking works on one token: the second login must keep its access to the same paths.
    EXPECT_EQ(sim_.client(token)->Get(path)->status, 401) << path;
    EXPECT_EQ(sim_.client(other)->Get(path)->status, 200) << path;
  }
  // Signing in again gives a token that works.
  std::string fresh = sim_.device_login()["token"];
  EXPECT_EQ(sim_.client(fresh)->Get("/v1/usage")->status, 200);
}

TEST_F(SimTest, ModelListCarriesIdsNamesAndReasoningDefaults) {
  auto models = sim_.get_json("/models");
  ASSERT_TRUE(models["data"].is_array());
  bool has_allowed = false;
  int others = 0;
  for (const auto& entry : models["data"]) {
    ASSERT_TRUE(entry["id"].is_string());
    ASSERT_TRUE(entry["display_name"].is_string());
    const auto& levels = entry["effort"]["levels"];
    // The default level must be one of the levels the entry itself offers, and the next check
    // holds the two places that state the default to the same value.
    EXPECT_NE(std::find(levels.begin(), levels.end(), entry["default_level"]), levels.end())
        << entry["id"];
    EXPECT_EQ(entry["effort"]["default"], entry["default_level"]);
    if (entry["id"] == "claude-haiku-5-5") {
      has_allowed = true;
      EXPECT_FALSE(entry["display_name"].get<std::string>().empty());
    } else {
      ++others;
    }
  }
  EXPECT_TRUE(has_allowed);
  EXPECT_GE(others, 3);  // models the desktop program must show as unavailable

  auto images = sim_.get_json("/images/models");
  std::vector<std::string> ids;
  for (const auto& entry : images["data"]) ids.push_back(entry["id"]);
  EXPECT_NE(std::find(ids.begin(), ids.end(), "gpt-image-2.5-flare"), ids.end());
  EXPECT_GE(ids.size(), 2u);
}

TEST_F(SimTest, UsageFollowsSpendingOnChatAndImages) {
  // Amounts are in millionths of a credit, so 5'000'000 micros are 5 credits.
  auto before = sim_.get_json("/usage")["data"];
  EXPECT_EQ(before["balance_micros"], 5'000'000);
  EXPECT_EQ(before["cost_micros"], 0);
  EXPECT_EQ(before["balance_vnd"], 130'000);  // 5 credits at 26000 VND

  auto chat = sim_.post_json("/chat/completions", chat_body({user_message("hello there")}, false));
  ASSERT_EQ(chat->status, 200);
  auto image = sim_.post_json("/images/generations", {{"model", "gpt-image-2.5-flare"},
                                                      {"prompt", "a red fox"},
                                                      {"size", "64x64"},
                                                      {"quality", "low"}});
  ASSERT_EQ(image->status, 200);

  auto after = sim_.get_json("/usage")["data"];
  std::int64_t spent = after["cost_micros"];
  EXPECT_GT(spent, 11'000);  // one low-quality image plus a little chat
  // The balance must fall by exactly the reported cost. If 12'000 micros were spent, 4'988'000
  // would remain, which is 4.988 credits or 129'688 VND.
  EXPECT_EQ(after["balance_micros"].get<std::int64_t>(), 5'000'000 - spent);
  double credits = after["balance_micros"].get<double>() / 1e6;
  EXPECT_DOUBLE_EQ(after["balance_credits"].get<double>(), credits);
  // VND is a whole number, so the expected value is rounded to the nearest one instead of being
  // cut off.
  EXPECT_EQ(after["balance_vnd"], std::llround(credits * 26000));
}

TEST(SimBalance, EmptyBalanceRefusesPaidCalls) {
  // The starting balance has to be set before the simulator is built, so this test makes its own
  // instead of using the fixture.
  SimOptions options = Sim::default_options();
  options.initial_balance_micros = 0;
  Sim sim(options);
  auto chat = sim.post_json("/chat/completions", chat_body({user_message("hi")}));
  EXPECT_EQ(chat->status, 402);
  EXPECT_TRUE(nlohmann::json::parse(chat->body)["error"]["message"].is_string());
  auto image =
      sim.post_json("/images/generations", {{"model", "gpt-image-2.5-flare"}, {"prompt", "a cat"}});
  EXPECT_EQ(image->status, 402);
  // A refused call must not be charged: the balance stays at 0 and does not go negative.
  EXPECT_EQ(sim.get_json("/usage")["data"]["balance_micros"], 0);
}

}  // namespace
}  // namespace kivoapi_sim::testing
