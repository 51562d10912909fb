/*
 * Plays the page's side of the tool loop against the simulator. A prompt makes the simulator call
 * the office tool, the tests put the fragments of the call together, append_round adds the call
 * and a made-up result to the conversation, and the whole conversation is sent again. Other tests
 * cover calls without results, two calls at once, requests that don't offer the tool and answers
 * without streaming.
 */
#include <set>

#include "sim_fixture.h"

namespace kivoapi_sim::testing {
namespace {

const nlohmann::json kTools = {office_tool(), {{"type", "web_search"}}};

// Offers both tools on each request. A wrong status is reported but the body is still returned, so
// the caller's own checks run as well.
std::string stream_with_tools(const Sim& sim, const nlohmann::json& messages) {
  auto res = sim.post_json("/chat/completions", chat_body(messages, true, kTools));
  EXPECT_EQ(res->status, 200);
  return res->body;
}

// Gives the first finish reason that is a string. Chunks without choices or with another value
// there are passed over, and the result is empty if no chunk names a reason.
std::string finish_reason(const std::string& body) {
  for (const auto& chunk : completion_chunks(body)) {
    if (!chunk["choices"].empty() && chunk["choices"][0]["finish_reason"].is_string()) {
      return chunk["choices"][0]["finish_reason"];
    }
  }
  return {};
}

// Appends the assistant's tool calls and a result for each, as the page's tool loop does.
void append_round(nlohmann::json& messages, const nlohmann::json& calls, bool ok) {
  // All calls of a round go into one assistant message, followed by one tool message per call. The
  // ids tie them together, and the simulator refuses a conversation in which they don't match.
  nlohmann::json assistant = {{"role", "assistant"}, {"tool_calls", nlohmann::json::array()}};
  for (const auto& call : calls) {
    assistant["tool_calls"].push_back(
        {{"id", call["id"]},
         {"type", "function"},
         {"function", {{"name", call["name"]}, {"arguments", call["arguments"]}}}});
  }
  messages.push_back(assistant);
  for (const auto& call : calls) {
    // The arguments are JSON text inside a string, so they are parsed on their own. The file is
    // named after its filename, else its title, else "file".
    auto arguments = nlohmann::json::parse(call["arguments"].get<std::string>());
    std::string name = arguments.value("filename", arguments.value("title", "file"));
    nlohmann::json result =
        ok ? nlohmann::json{{"ok", true},       {"file_id", "of-" + call["id"].get<std::string>()},
                            {"filename", name}, {"mime_type", "text/plain"},
                            {"bytes", 42},      {"message", "Da tao file \"" + name + "\"."}}
           : nlohmann::json{
                 {"ok", false}, {"error", "boom"}, {"kind", "docx"}, {"message", "boom"}};
    // The result travels as JSON text too, not as a nested object.
    messages.push_back({{"role", "tool"},
                        {"name", "create_office_document"},
                        {"tool_call_id", call["id"]},
                        {"content", result.dump()}});
  }
}

TEST_F(SimTest, OfficeToolCallsArriveInFragmentsForEveryKind) {
  struct Case {
    std::string prompt;
    std::string kind;
    std::string required_field;
  };
  const Case cases[] = {
      {"make a docx report", "docx", "blocks"}, {"an xlsx of sales", "xlsx", "sheets"},
      {"a pptx deck", "pptx", "slides"},        {"export as pdf", "pdf", "blocks"},
      {"write a code file", "code", "content"}, {"a big pdf please", "pdf", "blocks"},
      {"a big spreadsheet", "xlsx", "sheets"},  {"a wide pdf table", "pdf", "blocks"},
  };
  for (const auto& c : cases) {
    std::string body = stream_with_tools(sim_, {user_message(c.prompt)});
    auto calls = assembled_tool_calls(body);
    ASSERT_EQ(calls.size(), 1u) << c.prompt;
    EXPECT_EQ(calls[0]["name"], "create_office_document");
    EXPECT_GT(calls[0]["fragments"].get<int>(), 3) << "arguments should be split";
    // Parsing succeeds only if the fragments were joined completely and in order, as a single one
    // is seldom valid JSON.
    auto arguments = nlohmann::json::parse(calls[0]["arguments"].get<std::string>());
    EXPECT_EQ(arguments["kind"], c.kind);
    EXPECT_FALSE(arguments[c.required_field].empty()) << c.kind;
    EXPECT_EQ(finish_reason(body), "tool_calls");
  }
}

TEST_F(SimTest, DocumentBlocksUseOnlyTheToolsBlockTypes) {
  auto calls = assembled_tool_calls(stream_with_tools(sim_, {user_message("docx please")}));
  auto arguments = nlohmann::json::parse(calls[0]["arguments"].get<std::string>());
  const std::set<std::string> types = {"heading", "paragraph", "bullet", "number",
                                       "quote",   "table",     "code"};
  for (const auto& block : arguments["blocks"]) {
    EXPECT_TRUE(types.count(block["type"].get<std::string>())) << block.dump();
    EXPECT_TRUE(block.contains("text") || block.contains("rows"));
  }
}

TEST_F(SimTest, ToolResultsAreAcknowledgedInTheNextRound) {
  nlohmann::json messages = nlohmann::json::array({user_message("make a docx report")});
  auto calls = assembled_tool_calls(stream_with_tools(sim_, messages));
  append_round(messages, calls, true);
  std::string body = stream_with_tools(sim_, messages);
  EXPECT_TRUE(assembled_tool_calls(body).empty());
  EXPECT_EQ(finish_reason(body), "stop");
  std::string answer = joined_delta(body);
  // The name and the "42 bytes" come from the result that append_round made up, so finding them
  // shows that the simulator read the tool message.
  EXPECT_NE(answer.find("created **Báo cáo kinh doanh năm**"), std::string::npos) << answer;
  EXPECT_NE(answer.find("42 bytes"), std::string::npos);

  nlohmann::json failing = nlohmann::json::array({user_message("make a docx report")});
  // Reuses the calls of the first conversation without asking for new ones: the messages sent are
  // all the simulator needs to match a result to its call.
  append_round(failing, calls, false);
  EXPECT_NE(joined_delta(stream_with_tools(sim_, failing)).find("reported a failure: boom"),
            std::string::npos);
}

TEST_F(SimTest, UnansweredOrUnknownToolCallsAreRejected) {
  nlohmann::json messages = nlohmann::json::array({user_message("make a docx report")});
  auto calls = assembled_tool_calls(stream_with_tools(sim_, messages));
  append_round(messages, calls, true);

  nlohmann::json missing = messages;
  // With one call in the round, the tool result is the last message. Without it the call stays
  // open when the next user message arrives, and the error has to name that call's id.
  missing.erase(missing.size() - 1);  // drop the tool result
  missing.push_back(user_message("and now?"));
  auto res = sim_.post_json("/chat/completions", chat_body(missing, true, kTools));
  EXPECT_EQ(res->status, 400);
  EXPECT_NE(nlohmann::json::parse(res->body)["error"]["message"].get<std::string>().find(
                calls[0]["id"].get<std::string>()),
            std::string::npos);

  nlohmann::json stray = messages;
  // The result now answers a call that nobody made.
  stray.back()["tool_call_id"] = "call_unknown";
  EXPECT_EQ(sim_.post_json("/chat/completions", chat_body(stray, true, kTools))->status, 400);
}

TEST_F(SimTest, ToolRoundsScenarioRunsTheRequestedNumberOfRounds) {
  for (int wanted : {1, 3, 7}) {
    nlohmann::json messages =
        nlohmann::json::array({user_message("tool rounds " + std::to_string(wanted))});
    int rounds = 0;
    std::string body;
    // The limit lies well above the largest number wanted, so a simulator that never stops calling
    // fails the count below instead of hanging the test.
    while (rounds < 20) {
      body = stream_with_tools(sim_, messages);
      auto calls = assembled_tool_calls(body);
      // It takes one request more than there are rounds: for 3 rounds the fourth answer has no
      // calls, and body keeps it for the closing text.
      if (calls.empty()) break;
      ++rounds;
      // The simulator has to work out the step from the conversation: a request that carries two
      // finished rounds must get step_3.py.
      EXPECT_EQ(nlohmann::json::parse(calls[0]["arguments"].get<std::string>())["filename"],
                "step_" + std::to_string(rounds) + ".py");
      append_round(messages, calls, true);
    }
    EXPECT_EQ(rounds, wanted);
    EXPECT_NE(joined_delta(body).find("All done after " + std::to_string(wanted)),
              std::string::npos);
  }
}

TEST_F(SimTest, ParallelToolCallsInterleaveTwoIndexes) {
  std::string body = stream_with_tools(sim_, {user_message("parallel tools")});
  auto calls = assembled_tool_calls(body);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NE(calls[0]["id"], calls[1]["id"]);
  EXPECT_EQ(nlohmann::json::parse(calls[0]["arguments"].get<std::string>())["kind"], "docx");
  EXPECT_EQ(nlohmann::json::parse(calls[1]["arguments"].get<std::string>())["kind"], "xlsx");
  // Fragments of the two calls alternate rather than arriving one call after the other.
  std::vector<int> order;
  for (const auto& chunk : completion_chunks(body)) {
    if (chunk["choices"].empty()) continue;
    const auto& delta = chunk["choices"][0]["delta"];
    if (delta.contains("tool_calls")) order.push_back(delta["tool_calls"][0]["index"]);
  }
  int switches = 0;
  // Counts how often the index changes from one fragment to the next. The order 0, 1, 0, 1, 0, 1
  // has five changes and passes, while 0, 0, 0, 1, 1, 1 has just one.
  for (size_t i = 1; i < order.size(); ++i) switches += order[i] != order[i - 1];
  EXPECT_GT(switches, 4);
}

TEST_F(SimTest, OfficeScenarioWithoutTheToolAnswersInText) {
  // No tools are passed, so the same prompt that elsewhere leads to a call must be answered in
  // words.
  auto res =
      sim_.post_json("/chat/completions", chat_body({user_message("make a docx report")}, true));
  EXPECT_TRUE(assembled_tool_calls(res->body).empty());
  EXPECT_NE(joined_delta(res->body).find("not offered"), std::string::npos);
}

TEST_F(SimTest, NonStreamingToolCallIsMergedIntoTheMessage) {
  auto res =
      sim_.post_json("/chat/completions", chat_body({user_message("xlsx please")}, false, kTools));
  auto body = nlohmann::json::parse(res->body);
  const auto& message = body["choices"][0]["message"];
  ASSERT_EQ(message["tool_calls"].size(), 1u);
  // Even when merged, the arguments stay a string of JSON and need a parse of their own.
  auto arguments =
      nlohmann::json::parse(message["tool_calls"][0]["function"]["arguments"].get<std::string>());
  EXPECT_EQ(arguments["kind"], "xlsx");
  EXPECT_EQ(body["choices"][0]["finish_reason"], "tool_calls");
}

}  // namespace
}  // namespace kivoapi_sim::testing
