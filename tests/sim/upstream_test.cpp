/*
 * Runs chat requests through a simulator that forwards them to an upstream service, and checks
 * streams, plain answers, errors and start-up. In the fixture the upstream is a second simulator
 * with its own key, so both ends can be inspected. The key reaches the forwarding simulator
 * through an environment variable that must be set before it starts.
 */
#include <cstdlib>

#include "sim_fixture.h"

namespace kivoapi_sim::testing {
namespace {

constexpr const char* kKeyVariable = "KIVOAPI_SIM_TEST_UPSTREAM_KEY";
constexpr const char* kUpstreamKey = "upstream-secret-key-42";

// A second simulator plays the real provider; the first forwards chat to it.
class UpstreamTest : public ::testing::Test {
 protected:
  // The upstream accepts its own developer key in place of the default one, so passing on the
  // caller's token would not do.
  static SimOptions upstream_options() {
    SimOptions options = Sim::default_options();
    options.dev_tokens = {kUpstreamKey};
    return options;
  }
  SimOptions forwarding_options() const {
    // The last argument overwrites a value left by the surrounding environment.
    setenv(kKeyVariable, kUpstreamKey, 1);
    SimOptions options = Sim::default_options();
    options.upstream_url = upstream_.api();
    options.upstream_key_env = kKeyVariable;
    options.upstream_model = "claude-haiku-5-5";
    return options;
  }
  // Built before the test body runs, so its address is known when forwarding_options() reads it.
  Sim upstream_{upstream_options()};
};

TEST_F(UpstreamTest, ChatIsStreamedFromTheUpstreamService) {
  Sim sim(forwarding_options());
  nlohmann::json body = chat_body({user_message("web search: reasoning about tides")}, true,
                                  {office_tool(), {{"type", "web_search"}}});
  // Differs from the configured upstream model, so the first chunk shows which of the two was
  // used.
  body["model"] = "gpt-5.2";
  auto res = sim.post_json("/chat/completions", body);
  ASSERT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type").rfind("text/event-stream", 0), 0u);
  EXPECT_EQ(sse_data(res->body).back(), "[DONE]");
  auto chunks = completion_chunks(res->body);
  ASSERT_FALSE(chunks.empty());
  EXPECT_EQ(chunks.front()["model"], "claude-haiku-5-5");  // --upstream-model
  // The service's own web_search tool is not passed on.
  EXPECT_NE(joined_delta(res->body).find("not offered"), std::string::npos);
  // The forwarding account pays for the answer, and the upstream key was used upstream.
  EXPECT_GT(sim.get_json("/usage")["data"]["cost_micros"].get<int>(), 0);
  // Usage read with the upstream key shows that the request was charged there as well.
  EXPECT_GT(upstream_.get_json("/usage", kUpstreamKey)["data"]["cost_micros"].get<int>(), 0);
}

// The upstream's status has to survive forwarding: a 429 stays 429 and does not become a gateway
// error.
TEST_F(UpstreamTest, UpstreamErrorsAndPlainAnswersPassThrough) {
  Sim sim(forwarding_options());
  auto error = sim.post_json("/chat/completions", chat_body({user_message("error 429")}));
  EXPECT_EQ(error->status, 429);
  EXPECT_TRUE(nlohmann::json::parse(error->body)["error"]["message"].is_string());
  auto plain = sim.post_json("/chat/completions", chat_body({user_message("hello")}, false));
  ASSERT_EQ(plain->status, 200);
  EXPECT_EQ(nlohmann::json::parse(plain->body)["object"], "chat.completion");
}

TEST(SimUpstream, UnreachableUpstreamGivesBadGateway) {
  setenv(kKeyVariable, kUpstreamKey, 1);
  SimOptions options = Sim::default_options();
  options.upstream_url = "http://127.0.0.1:1/v1";
  options.upstream_key_env = kKeyVariable;
  Sim sim(options);
  auto res = sim.post_json("/chat/completions", chat_body({user_message("hi")}));
  EXPECT_EQ(res->status, 502);
  EXPECT_TRUE(nlohmann::json::parse(res->body)["error"]["message"].is_string());
}

TEST(SimUpstream, MissingKeyStopsStart) {
  SimOptions options = Sim::default_options();
  options.upstream_url = "http://127.0.0.1:1/v1";
  options.upstream_key_env = "KIVOAPI_SIM_TEST_KEY_THAT_IS_NOT_SET";
  // Uses SimServer directly so that construction and start() are separate: a missing key must fail
  // at start, before any request.
  SimServer server(options);
  EXPECT_THROW(server.start(), std::runtime_error);
}

}  // namespace
}  // namespace kivoapi_sim::testing
