/*
 * Sends chat requests to a simulator over HTTP and checks the answers, both as event streams and
 * as single JSON bodies. The words of the user's message pick the scenario, such as an error
 * status, a long word or a web search. Most tests share the fixture's simulator through ask(); the
 * latency tests start their own, because they need a chosen delay, a fresh account or a server
 * they can shut down while it is answering.
 */
#include <chrono>
#include <thread>

#include "sim_fixture.h"

namespace kivoapi_sim::testing {
namespace {

// Sends the text as a conversation of one message, so no earlier turn can affect the scenario. The
// tool list is empty unless the caller passes one.
httplib::Result ask(const Sim& sim, const std::string& text, bool stream = true,
                    const nlohmann::json& tools = nlohmann::json::array()) {
  return sim.post_json("/chat/completions", chat_body({user_message(text)}, stream, tools));
}

TEST_F(SimTest, StreamIsOpenAiCompatibleServerSentEvents) {
  auto res = ask(sim_, "Hello simulator");
  ASSERT_EQ(res->status, 200);
  // Finding the text at position 0 is a prefix test, which leaves room for a parameter such as a
  // charset after the type.
  EXPECT_EQ(res->get_header_value("Content-Type").rfind("text/event-stream", 0), 0u);
  // Every event is one "data: " line followed by a blank line.
  auto events = sse_data(res->body);
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.back(), "[DONE]");
  // Rebuilds the body's size from its events: 6 bytes for "data: ", the payload, and 2 for the
  // newlines that end it. The closing [DONE] event counts 6 + 6 + 2 = 14. A comment line, a
  // carriage return or any other extra byte would break the sum.
  EXPECT_EQ(res->body.size(), [&] {
    size_t total = 0;
    for (const auto& e : events) total += 6 + e.size() + 2;
    return total;
  }());

  auto chunks = completion_chunks(res->body);
  // Must stop the test here, since the finish chunk is looked up at size() - 2, which would wrap
  // around on a shorter list.
  ASSERT_GE(chunks.size(), 3u);
  EXPECT_EQ(chunks.front()["choices"][0]["delta"]["role"], "assistant");
  for (const auto& chunk : chunks) {
    EXPECT_EQ(chunk["id"], chunks.front()["id"]);
    EXPECT_EQ(chunk["model"], "claude-haiku-5-5");
  }
  // The finish chunk names the reason; the usage chunk has no choices.
  const auto& finish = chunks[chunks.size() - 2];
  EXPECT_EQ(finish["choices"][0]["finish_reason"], "stop");
  EXPECT_TRUE(chunks.back()["choices"].empty());
  EXPECT_GT(chunks.back()["usage"]["completion_tokens"].get<int>(), 0);
  EXPECT_NE(joined_delta(res->body).find("Hello simulator"), std::string::npos);
}

TEST_F(SimTest, SameRequestGivesSameStream) {
  auto first = ask(sim_, "markdown please");
  auto second = ask(sim_, "markdown please");
  auto a = completion_chunks(first->body);
  auto b = completion_chunks(second->body);
  // Only the number of chunks and the joined text are compared, so a field such as the chunk id is
  // free to differ.
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(joined_delta(first->body), joined_delta(second->body));
}

TEST_F(SimTest, MarkdownScenarioCoversEveryRenderedConstruct) {
  std::string text = joined_delta(ask(sim_, "Show me the MARKDOWN demo")->body);
  for (const char* piece : {"\n# ", "\n## ", "\n- ", "\n1. ", "|:------|", "```python",
                            "$A = \\pi r^2$", "\n$$\n", "```mermaid", "\n> "}) {
    // The newline put in front lets a piece such as "\n# " match on the very first line too.
    EXPECT_NE(("\n" + text).find(piece), std::string::npos) << piece;
  }
}

// A word is split into pieces of 4000 bytes on average: 20000 bytes make 5 and 160000 make 40. The
// long line must come as a single piece. The last request names no size and gets 160000 bytes.
TEST_F(SimTest, LongWordHasTheAskedSizeWithoutBlanksInItsPieces) {
  struct Case {
    const char* ask;
    size_t bytes;
    size_t pieces;
  };
  for (const Case& c : {Case{"long word 20000", 20000, 5}, Case{"long line 20000", 20000, 1},
                        Case{"a long word please", 160000, 40}}) {
    auto res = ask(sim_, c.ask);
    std::string text = joined_delta(res->body);
    EXPECT_EQ(text.size(), c.bytes) << c.ask;
    EXPECT_EQ(text.find_first_of(" \t\r\n"), std::string::npos) << c.ask;
    EXPECT_EQ(text.rfind("w0000001w0000002", 0), 0u) << c.ask;
    size_t pieces = 0;
    for (const auto& chunk : completion_chunks(res->body)) {
      // The usage chunk has an empty choices array, and indexing into that is undefined for a
      // const value, so emptiness is tested first.
      if (!chunk["choices"].empty() && chunk["choices"][0]["delta"].contains("content")) ++pieces;
    }
    EXPECT_EQ(pieces, c.pieces) << c.ask;
  }
}

TEST_F(SimTest, ReasoningComesBeforeContent) {
  auto chunks = completion_chunks(ask(sim_, "use reasoning")->body);
  // Minus one means not seen, as 0 is a valid chunk index. The reasoning index moves on with each
  // hit while the content index keeps its first, so the final comparison also rules out reasoning
  // mixed in between content. Even an empty content field counts as content here.
  int last_reasoning = -1;
  int first_content = -1;
  for (int i = 0; i < static_cast<int>(chunks.size()); ++i) {
    if (chunks[i]["choices"].empty()) continue;
    const auto& delta = chunks[i]["choices"][0]["delta"];
    if (delta.contains("reasoning_content")) last_reasoning = i;
    if (delta.contains("content") && first_content < 0) first_content = i;
  }
  ASSERT_GE(last_reasoning, 0);
  ASSERT_GE(first_content, 0);
  EXPECT_LT(last_reasoning, first_content);
}

TEST_F(SimTest, ThinkTagsWrapReasoningInsideContent) {
  std::string text = joined_delta(ask(sim_, "answer with think tags")->body);
  EXPECT_EQ(text.rfind("<think>", 0), 0u);
  auto close = text.find("</think>");
  ASSERT_NE(close, std::string::npos);
  // The search starts at the closing tag, so the result must stand in the visible answer and not
  // just in the reasoning.
  EXPECT_NE(text.find("391", close), std::string::npos);
  // Each tag arrives whole inside one chunk, as the page's tag detection expects.
  bool open_whole = false;
  for (const auto& chunk : completion_chunks(ask(sim_, "answer with think tags")->body)) {
    if (!chunk["choices"].empty() && chunk["choices"][0]["delta"].contains("content")) {
      open_whole |= chunk["choices"][0]["delta"]["content"].get<std::string>().find("<think>") !=
                    std::string::npos;
    }
  }
  EXPECT_TRUE(open_whole);
}

TEST_F(SimTest, WebSearchSendsStatusThenCitationsThenCitedAnswer) {
  // The innermost braces are a key and its value, the next pair makes the object and the outer
  // pair the array of tools. With one pair fewer the request would carry an object in place of a
  // list.
  auto res = ask(sim_, "web search: Hanoi weather", true, {{{"type", "web_search"}}});
  std::vector<std::string> order;
  nlohmann::json citations;
  for (const auto& data : sse_data(res->body)) {
    // The end marker is not JSON, and parsing it would throw.
    if (data == "[DONE]") continue;
    auto event = nlohmann::json::parse(data);
    std::string object = event["object"];
    if (object == "kivoapi.status") {
      EXPECT_TRUE(event["query"].is_string());
      order.push_back("status:" + event["phase"].get<std::string>());
    } else if (object == "kivoapi.citations") {
      citations = event["citations"];
      order.push_back("citations");
    } else if (order.empty() || order.back() != "content") {
      // A run of ordinary chunks is noted once, so a search reads like "status:searching",
      // "citations", "content". Any ordinary chunk counts, even one that only names the role, so
      // none may come before the first status event.
      order.push_back("content");
    }
  }
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order.front(), "status:searching");
  EXPECT_EQ(order.back(), "content");
  ASSERT_TRUE(citations.is_array());
  ASSERT_EQ(citations.size(), 3u);
  for (const auto& citation : citations) {
    EXPECT_EQ(citation["url"].get<std::string>().rfind("https://", 0), 0u);
    EXPECT_TRUE(citation["title"].is_string());
  }
  std::string answer = joined_delta(res->body);
  // The first and the last of the three sources must both be cited in the text.
  EXPECT_NE(answer.find("[1]"), std::string::npos);
  EXPECT_NE(answer.find("[3]"), std::string::npos);

  // Without the built-in tool there is no search.
  auto plain = ask(sim_, "web search: Hanoi weather");
  // Status and citation events share this prefix in their object names, so its absence rules out
  // both.
  EXPECT_EQ(plain->body.find("kivoapi."), std::string::npos);
}

TEST_F(SimTest, ErrorScenariosAnswerStatusWithJsonError) {
  struct Case {
    const char* text;
    int status;
  };
  for (const auto& c :
       {Case{"error 401", 401}, Case{"please error 429", 429}, Case{"error 500 now", 500}}) {
    auto res = ask(sim_, c.text);
    EXPECT_EQ(res->status, c.status) << c.text;
    // An error is plain JSON even though a stream was asked for, and the type must match exactly,
    // with no parameter after it.
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    auto body = nlohmann::json::parse(res->body);
    EXPECT_FALSE(body["error"]["message"].get<std::string>().empty()) << c.text;
  }
  EXPECT_EQ(ask(sim_, "error 429")->get_header_value("Retry-After"), "20");
}

TEST_F(SimTest, EmptyStreamAndPlainTextScenarios) {
  auto empty = ask(sim_, "empty stream");
  EXPECT_EQ(empty->status, 200);
  // Not even a role, finish or usage chunk is sent, just the end marker, and the status is still
  // 200.
  EXPECT_EQ(empty->body, "data: [DONE]\n\n");

  auto plain = ask(sim_, "plain text");
  EXPECT_EQ(plain->status, 200);
  EXPECT_EQ(plain->get_header_value("Content-Type").rfind("text/plain", 0), 0u);
  EXPECT_EQ(plain->body.find("data:"), std::string::npos);
  EXPECT_FALSE(plain->body.empty());
}

TEST_F(SimTest, NonStreamingAnswerIsOneCompletion) {
  // The same prompt as in the streaming test, but text and reasoning now sit whole in message
  // instead of being spread over deltas.
  auto res = ask(sim_, "use reasoning", false);
  ASSERT_EQ(res->status, 200);
  auto body = nlohmann::json::parse(res->body);
  EXPECT_EQ(body["object"], "chat.completion");
  const auto& message = body["choices"][0]["message"];
  EXPECT_EQ(message["role"], "assistant");
  EXPECT_NE(message["content"].get<std::string>().find("391"), std::string::npos);
  EXPECT_FALSE(message["reasoning_content"].get<std::string>().empty());
  EXPECT_EQ(body["choices"][0]["finish_reason"], "stop");
  EXPECT_GT(body["usage"]["total_tokens"].get<int>(), 0);
}

TEST_F(SimTest, TitleAndSummaryRequestsAreRecognised) {
  nlohmann::json conversation = {user_message("plan a trip to Da Nang in June please"),
                                 {{"role", "assistant"}, {"content", "Sure, here is a plan."}}};
  nlohmann::json title_messages = conversation;
  title_messages.push_back(user_message(
      "Please generate a four to five word title summarizing our conversation without any "
      "lead-in, punctuation, quotation marks, periods, symbols, bold text, or additional text. "
      "Remove enclosing quotation marks."));
  auto title = nlohmann::json::parse(
      sim_.post_json("/chat/completions", chat_body(title_messages, false))->body);
  std::string topic = title["choices"][0]["message"]["content"];
  // The title is the first five words of the user's first message, each capitalised; "Nang" would
  // be the sixth. The title request itself is also a user message and must not be taken for the
  // topic.
  EXPECT_EQ(topic, "Plan A Trip To Da");

  nlohmann::json vi_title = conversation;
  vi_title.push_back(user_message("Sử dụng bốn đến năm từ để trả lại chủ đề tóm tắt"));
  auto vi =
      nlohmann::json::parse(sim_.post_json("/chat/completions", chat_body(vi_title, false))->body);
  EXPECT_EQ(vi["choices"][0]["message"]["content"], "Plan A Trip To Da");

  nlohmann::json summary_messages = conversation;
  // The summary instruction comes as a system message at the end of the conversation, unlike the
  // title requests, which come from the user.
  summary_messages.push_back(
      {{"role", "system"},
       {"content",
        "Summarize the discussion briefly in 200 words or less to use as a prompt for future "
        "context."}});
  std::string summary =
      joined_delta(sim_.post_json("/chat/completions", chat_body(summary_messages, true))->body);
  EXPECT_NE(summary.find("plan a trip to Da Nang"), std::string::npos);
  int words = 0;
  for (size_t i = 0; i < summary.size(); ++i) {
    // Counts the places where a word begins: a character other than a space at the start or right
    // after a space. "plan a trip" has them at 0, 5 and 7, which makes three, and double spaces
    // add nothing.
    if (summary[i] != ' ' && (i == 0 || summary[i - 1] == ' ')) ++words;
  }
  EXPECT_LE(words, 200);
}

TEST_F(SimTest, RejectsMalformedRequestsAndUnknownModels) {
  struct Case {
    nlohmann::json body;
    int status;
  };
  // A missing model, an empty message list, an unknown role and an unsupported tool type are
  // faults in the request and give 400. The last two rows are well formed but name a model that
  // cannot chat here, which gives 404.
  const Case cases[] = {
      {{{"messages", {user_message("hi")}}}, 400},
      {{{"model", "claude-haiku-5-5"}, {"messages", nlohmann::json::array()}}, 400},
      {{{"model", "claude-haiku-5-5"}, {"messages", {{{"role", "wizard"}, {"content", "x"}}}}},
       400},
      {{{"model", "claude-haiku-5-5"},
        {"messages", {user_message("hi")}},
        {"tools", {{{"type", "code_interpreter"}}}}},
       400},
      {{{"model", "no-such-model"}, {"messages", {user_message("hi")}}}, 404},
      {{{"model", "gpt-image-2.5-flare"}, {"messages", {user_message("hi")}}}, 404},
  };
  for (const auto& c : cases) {
    auto res = sim_.post_json("/chat/completions", c.body);
    EXPECT_EQ(res->status, c.status) << c.body.dump();
    EXPECT_TRUE(nlohmann::json::parse(res->body)["error"]["message"].is_string());
  }
  // The body is cut off after the first brace, so it has to be sent as raw text and not as a JSON
  // value.
  auto bad_json = sim_.client()->Post("/v1/chat/completions", "{", "application/json");
  EXPECT_EQ(bad_json->status, 400);
}

TEST_F(SimTest, AttachedFilesAreAcknowledged) {
  // The upload comes first because the chat request refers to the file by the id it returns. Its
  // text, "quarterly numbers", is 17 bytes long, the size the answer has to state.
  httplib::MultipartFormDataItems items = {
      {"file", "quarterly numbers", "notes.md", "text/markdown"}};
  auto upload = sim_.client()->Post("/v1/files", items);
  std::string file_id = nlohmann::json::parse(upload->body)["file_id"];
  nlohmann::json content = {{{"type", "text"}, {"text", "what is in this file?"}},
                            {{"type", "input_file"},
                             {"file_id", file_id},
                             {"filename", "notes.md"},
                             {"mime_type", "text/markdown"}},
                            {{"type", "input_file"}, {"file_id", "file-999999"}}};
  std::string answer = joined_delta(
      sim_.post_json("/chat/completions", chat_body({{{"role", "user"}, {"content", content}}}))
          ->body);
  EXPECT_NE(answer.find("notes.md (17 bytes) was read"), std::string::npos) << answer;
  EXPECT_NE(answer.find("file-999999 could not be found"), std::string::npos) << answer;
}

TEST(SimLatency, StreamHonoursDelayBetweenEvents) {
  SimOptions options = Sim::default_options();
  options.latency_ms = 20;
  Sim sim(options);
  auto start = std::chrono::steady_clock::now();
  auto res = sim.post_json("/chat/completions", chat_body({user_message("hi")}));
  auto elapsed = std::chrono::steady_clock::now() - start;
  size_t events = sse_data(res->body).size();
  // Also keeps the unsigned events - 3 below from wrapping. With 8 events the stream must take at
  // least 5 * 20 = 100 ms.
  ASSERT_GT(events, 5u);
  // One delay between consecutive pieces and one before the finish chunk.
  EXPECT_GE(elapsed, std::chrono::milliseconds(20 * (events - 3)));
}

TEST(SimLatency, StoppedStreamCostsLessThanFinishedOne) {
  // Prices are the same in every simulator: measure the full answer without delays.
  Sim quick;
  // Zero stands for no charge yet, which works because this simulator is new and has served
  // nothing else. If no charge shows up within about two seconds, the value stays zero and the
  // last check of the test fails.
  std::int64_t full_cost = 0;
  {
    auto spent = [&] {
      return quick.get_json("/usage")["data"]["cost_micros"].get<std::int64_t>();
    };
    quick.post_json("/chat/completions", chat_body({user_message("long answer")}));
    // The charge lands once the server has finished the answer, which can be just after the
    // client has read its end.
    for (int i = 0; i < 100 && full_cost == 0; ++i) {
      full_cost = spent();
      if (full_cost == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  SimOptions options = Sim::default_options();
  // A small delay spreads the answer out, so that the client can hang up while much of it is still
  // unsent.
  options.latency_ms = 2;
  Sim sim(options);
  auto balance = [&] {
    return sim.get_json("/usage")["data"]["balance_micros"].get<std::int64_t>();
  };
  // Must be read before the request goes out, since the cost of the stopped stream is measured as
  // the drop from this balance.
  std::int64_t before_stop = balance();
  size_t received = 0;
  httplib::Request request;
  request.method = "POST";
  request.path = "/v1/chat/completions";
  request.headers = {{"Authorization", std::string("Bearer ") + kDevToken},
                     {"Content-Type", "application/json"}};
  request.body = chat_body({user_message("long answer")}).dump();
  request.content_receiver = [&](const char*, size_t length, std::uint64_t, std::uint64_t) {
    received += length;
    // Returning false makes the client give up the request, so the result of send() is a failure
    // by design and is not looked at.
    return received < 4000;  // stop reading: the connection closes
  };
  sim.client("")->send(request);
  // The server notices the closed connection at its next write.
  std::int64_t stopped_cost = 0;
  for (int i = 0; i < 100 && stopped_cost == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stopped_cost = before_stop - balance();
  }
  // What was sent before the stop is still charged, but the rest of the answer is not.
  EXPECT_GT(stopped_cost, 0);
  EXPECT_LT(stopped_cost, full_cost / 2);
}

}  // namespace
}  // namespace kivoapi_sim::testing

namespace kivoapi_sim::testing {
namespace {

TEST(SimLatency, StoppingTheServerEndsOpenStreamsPromptly) {
  SimOptions options = Sim::default_options();
  options.latency_ms = 300;
  // Held by pointer so that the test can destroy the simulator at a moment of its choosing, while
  // the reader is still waiting for its answer.
  auto sim = std::make_unique<Sim>(options);
  auto client = sim->client();
  std::thread reader([&client] {
    client->Post("/v1/chat/completions", chat_body({user_message("long answer")}).dump(),
                 "application/json");
  });
  // Gives the reader time to connect and get its stream going; at 300 ms a step the long answer is
  // then far from done.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  auto start = std::chrono::steady_clock::now();
  sim.reset();
  // A failed check must not leave the test here: the reader is not joined yet, and destroying a
  // joinable thread ends the program.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // Joined only after the shutdown, as waiting for it earlier would mean sitting through the whole
  // answer.
  reader.join();
}

}  // namespace
}  // namespace kivoapi_sim::testing
