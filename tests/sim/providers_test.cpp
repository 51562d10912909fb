#include "sim_fixture.h"

namespace kivoapi_sim::testing {
namespace {

using nlohmann::json;

httplib::Result post(const Sim& sim, const std::string& path, const json& body,
                     const httplib::Headers& headers) {
  return sim.client("")->Post(path, headers, body.dump(), "application/json");
}

const httplib::Headers kClaudeHeaders = {{"x-api-key", "k"}, {"anthropic-version", "2023-06-01"}};
const httplib::Headers kGeminiHeaders = {{"x-goog-api-key", "k"}};
const std::string kGeminiPath = "/v1beta/models/gemini-1.5-pro:streamGenerateContent";

// The data of each event of a stream, whether or not the event is named first.
std::vector<json> event_data(const std::string& body) {
  std::vector<json> events;
  size_t start = 0;
  while (start < body.size()) {
    size_t end = body.find("\n\n", start);
    if (end == std::string::npos) end = body.size();
    std::string event = body.substr(start, end - start);
    size_t data = event.rfind("data: ", 0) == 0 ? 0 : event.find("\ndata: ");
    if (data != std::string::npos) {
      events.push_back(json::parse(event.substr(data == 0 ? 6 : data + 7)));
    }
    start = end + 2;
  }
  return events;
}

TEST_F(SimTest, MessagesApiRunsOneToolRoundAndAnswersWithTheResult) {
  json messages = json::array({{{"role", "user"}, {"content", "please do a tool round"}}});
  json tools = json::array({{{"name", "lookup"}, {"input_schema", {{"type", "object"}}}}});
  auto first = post(sim_, "/v1/messages",
                    {{"model", "claude-3"},
                     {"max_tokens", 64},
                     {"stream", true},
                     {"messages", messages},
                     {"tools", tools}},
                    kClaudeHeaders);
  ASSERT_EQ(first->status, 200);
  EXPECT_EQ(first->get_header_value("Content-Type"), "text/event-stream");

  std::string id, name, arguments, stop;
  for (const auto& event : event_data(first->body)) {
    if (event.value("type", "") == "content_block_start" &&
        event["content_block"]["type"] == "tool_use") {
      id = event["content_block"]["id"];
      name = event["content_block"]["name"];
    }
    if (event.contains("delta") && event["delta"].value("type", "") == "input_json_delta") {
      arguments += event["delta"]["partial_json"].get<std::string>();
    }
    if (event.value("type", "") == "message_delta") stop = event["delta"]["stop_reason"];
  }
  EXPECT_EQ(name, "lookup");  // the offered tool, not the fallback
  EXPECT_EQ(json::parse(arguments), json({{"city", "Hanoi"}}));
  EXPECT_EQ(stop, "tool_use");

  messages.push_back({{"role", "assistant"},
                      {"content", json::array({{{"type", "tool_use"},
                                                {"id", id},
                                                {"name", name},
                                                {"input", json::parse(arguments)}}})}});
  messages.push_back(
      {{"role", "user"},
       {"content",
        json::array({{{"type", "tool_result"}, {"tool_use_id", id}, {"content", "10:00"}}})}});
  auto second =
      post(sim_, "/v1/messages",
           {{"model", "claude-3"}, {"max_tokens", 64}, {"messages", messages}}, kClaudeHeaders);
  ASSERT_EQ(second->status, 200);
  EXPECT_EQ(json::parse(second->body)["content"][0]["text"],
            "Claude (simulated) got the tool result: 10:00");
}

TEST_F(SimTest, GeminiApiRunsOneToolRoundAndAnswersWithTheResult) {
  json contents = json::array({{{"role", "user"}, {"parts", {{{"text", "a tool round now"}}}}}});
  auto first = post(sim_, kGeminiPath + "?alt=sse", {{"contents", contents}}, kGeminiHeaders);
  ASSERT_EQ(first->status, 200);
  auto chunks = event_data(first->body);
  ASSERT_GE(chunks.size(), 2u);
  EXPECT_EQ(chunks[0]["candidates"][0]["content"]["parts"][0]["text"], "Let me call ");
  json call = chunks.back()["candidates"][0]["content"]["parts"][0]["functionCall"];
  EXPECT_EQ(call, json({{"name", "get_current_time"}, {"args", {{"city", "Hanoi"}}}}));

  contents.push_back({{"role", "model"}, {"parts", {{{"functionCall", call}}}}});
  contents.push_back(
      {{"role", "function"},
       {"parts",
        {{{"functionResponse",
           {{"name", "get_current_time"},
            {"response", {{"name", "get_current_time"}, {"content", "10:00"}}}}}}}}});
  // Without alt=sse the stream comes whole, as one list of chunks.
  auto second = post(sim_, kGeminiPath, {{"contents", contents}}, kGeminiHeaders);
  ASSERT_EQ(second->status, 200);
  std::string text;
  for (const auto& chunk : json::parse(second->body))
    text += chunk["candidates"][0]["content"]["parts"][0]["text"].get<std::string>();
  EXPECT_EQ(text, "Gemini (simulated) got the tool result: 10:00");
}

TEST_F(SimTest, ProviderApisRefuseWhatTheRealOnesRefuse) {
  struct Case {
    const char* what;
    std::string path;
    httplib::Headers headers;
    json body;
    int status;
    const char* message;
  };
  const json orphan_result = {
      {"model", "m"},
      {"max_tokens", 8},
      {"messages", json::array({{{"role", "user"},
                                 {"content", json::array({{{"type", "tool_result"},
                                                           {"tool_use_id", "toolu_sim_01"},
                                                           {"content", "x"}}})}}})}};
  const Case cases[] = {
      {"no key",
       "/v1/messages",
       {{"anthropic-version", "2023-06-01"}},
       {{"max_tokens", 8}, {"messages", json::array()}},
       401,
       "x-api-key"},
      {"no version",
       "/v1/messages",
       {{"x-api-key", "k"}},
       {{"max_tokens", 8}, {"messages", json::array()}},
       400,
       "anthropic-version"},
      {"no token limit",
       "/v1/messages",
       kClaudeHeaders,
       {{"messages", json::array()}},
       400,
       "max_tokens"},
      {"a system role",
       "/v1/messages",
       kClaudeHeaders,
       {{"max_tokens", 8}, {"messages", {{{"role", "system"}, {"content", "x"}}}}},
       400,
       "role"},
      {"a result without a call", "/v1/messages", kClaudeHeaders, orphan_result, 400, "tool_use"},
      {"no Gemini key", kGeminiPath, {}, {{"contents", json::array()}}, 403, "unregistered"},
      {"an answer without a call",
       kGeminiPath,
       kGeminiHeaders,
       {{"contents",
         {{{"role", "function"},
           {"parts", {{{"functionResponse", {{"name", "f"}, {"response", json::object()}}}}}}}}}},
       400,
       "functionCall"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto res = post(sim_, c.path, c.body, c.headers);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    EXPECT_NE(json::parse(res->body)["error"]["message"].get<std::string>().find(c.message),
              std::string::npos);
  }
}

}  // namespace
}  // namespace kivoapi_sim::testing
