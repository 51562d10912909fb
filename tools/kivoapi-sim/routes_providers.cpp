// Stand-ins for two other providers' chat APIs, the messages API and the Gemini API, so the
// page's own clients for them run through the real transport. A message containing
// "tool round" makes the model call a tool once and then report the result it was sent back.
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "chat_stream.h"
#include "http_helpers.h"
#include "routes.h"

namespace kivoapi_sim {

namespace {

using nlohmann::json;

// Matched with its case as written, and only in the latest user text.
constexpr const char* kToolKeyword = "tool round";
constexpr const char* kFallbackTool = "get_current_time";
// Sent with every simulated call, whichever tool is named and whatever parameters it declares.
const json kToolArguments = {{"city", "Hanoi"}};

// What a turn of either API asks of the model.
struct Conversation {
  // The latest user text that is not empty; a turn that only returns a tool result leaves the
  // earlier question in place.
  std::string last_user_text;
  // In the order of the request; plan_reply calls the first.
  std::vector<std::string> offered_tools;
  // The tool result sent back after the model's call, when there is one.
  std::optional<std::string> tool_result;
  // A later finding overwrites an earlier one, so the client sees the last one set.
  std::string problem;  // non-empty: the request breaks the API's rules
};

// What to answer, independent of either API's format. The text is filled in even when a tool is
// called and is streamed before the call.
struct Plan {
  bool call_tool = false;
  std::string tool_name;
  std::string text;
};

// Accepts both forms of content: a plain string, or a list of blocks whose texts are joined with
// line breaks. Blocks lacking the key are skipped, so a text "a", an image and a text "b" give
// "a", a line break and "b". Anything else gives an empty text.
std::string text_of_blocks(const json& content, const char* text_key) {
  if (content.is_string()) return content.get<std::string>();
  std::string text;
  if (!content.is_array()) return text;
  for (const auto& block : content) {
    if (block.is_object() && block.contains(text_key) && block[text_key].is_string()) {
      if (!text.empty()) text += "\n";
      text += block[text_key].get<std::string>();
    }
  }
  return text;
}

Plan plan_reply(const std::string& provider, const Conversation& conversation) {
  Plan plan;
  // The tool result must be looked at first. The user text that asked for the tool round is still
  // in the history at that point, and testing the keyword first would call the tool again on every
  // turn.
  if (conversation.tool_result) {
    plan.text = provider + " (simulated) got the tool result: " + *conversation.tool_result;
    return plan;
  }
  if (conversation.last_user_text.find(kToolKeyword) != std::string::npos) {
    plan.call_tool = true;
    plan.tool_name =
        conversation.offered_tools.empty() ? kFallbackTool : conversation.offered_tools.front();
    plan.text = "Let me call " + plan.tool_name + ".";
    return plan;
  }
  plan.text = provider + " (simulated) heard: " + conversation.last_user_text;
  return plan;
}

// Pieces of a few words each, as a model streams them.
std::vector<std::string> word_pieces(const std::string& text) {
  // Cuts after every third space and keeps the spaces, so the pieces joined again equal the text.
  // "Let me call get_current_time." becomes "Let me call " and "get_current_time.". Since cuts
  // fall only on spaces, no UTF-8 character is split; an empty text gives no pieces.
  std::vector<std::string> pieces;
  std::string piece;
  int words = 0;
  for (char c : text) {
    piece += c;
    if (c == ' ' && ++words == 3) {
      pieces.push_back(piece);
      piece.clear();
      words = 0;
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

// The events are complete before streaming starts, and the provider owns them by move because it
// runs after the handler has returned.
void stream_events(httplib::Response& res, std::vector<std::string> events) {
  res.set_header("Cache-Control", "no-cache");
  res.set_chunked_content_provider("text/event-stream",
                                   [events = std::move(events)](size_t, httplib::DataSink& sink) {
                                     for (const auto& event : events) {
                                       // A failed write means the client can no longer be reached;
                                       // returning false ends the stream.
                                       if (!sink.write(event.data(), event.size())) return false;
                                     }
                                     // Marks the end of the chunked body; without it the library
                                     // would call the provider again and the events would repeat.
                                     sink.done();
                                     return true;
                                   });
}

// ---- The messages API ----

constexpr const char* kClaudeToolId = "toolu_sim_01";

// Reads the history once from front to back, which is what lets it check that a tool result
// follows the call it answers.
Conversation read_claude(const json& body) {
  Conversation conversation;
  if (body.contains("tools") && body["tools"].is_array()) {
    for (const auto& tool : body["tools"])
      if (tool.contains("name") && tool["name"].is_string())
        conversation.offered_tools.push_back(tool["name"]);
  }
  // Missing messages become an empty list; the reference extends the life of the value returned
  // here.
  const json& messages = body.value("messages", json::array());
  bool call_seen = false;
  for (const auto& message : messages) {
    std::string role = message.value("role", "");
    // A message without content yields null, which the code below treats as having neither blocks
    // nor text.
    const json& content = message.contains("content") ? message["content"] : json();
    if (role != "user" && role != "assistant") {
      conversation.problem = "messages: role must be user or assistant, got '" + role + "'";
    }
    if (role == "assistant" && content.is_array()) {
      // Only a call echoed with the simulator's own id and an object as input counts. A client
      // that sends the joined argument text back as a string, unparsed, fails at the following
      // tool result.
      for (const auto& block : content)
        if (block.value("type", "") == "tool_use" && block.value("id", "") == kClaudeToolId &&
            block.contains("input") && block["input"].is_object())
          call_seen = true;
    }
    if (role == "user" && content.is_array()) {
      for (const auto& block : content) {
        if (block.value("type", "") != "tool_result") continue;
        if (!call_seen || block.value("tool_use_id", "") != kClaudeToolId) {
          conversation.problem = "tool_result does not answer a preceding tool_use block";
        }
        // The result may be a string or a list of text blocks. Even an empty one sets the
        // optional, and so counts as an answer to the call.
        conversation.tool_result = text_of_blocks(block.value("content", json("")), "text");
      }
    }
    if (role == "user") {
      std::string text = text_of_blocks(content, "text");
      if (!text.empty()) conversation.last_user_text = text;
    }
  }
  // Runs last, so this problem takes the place of those found in the loop.
  if (!messages.empty() && messages.front().value("role", "") != "user") {
    conversation.problem = "messages: the first message must use the user role";
  }
  return conversation;
}

// One server-sent event: the name line, the data on a single line as dump() writes it without
// indentation, and the blank line that ends the event.
std::string claude_event(const std::string& name, const json& data) {
  return "event: " + name + "\ndata: " + data.dump() + "\n\n";
}

// Builds the full sequence a client has to follow: the message opens, block 0 carries the text,
// block 1 the tool call if there is one, then the stop reason, then the end. Each block is opened,
// filled and closed under its own index before the next begins.
std::vector<std::string> claude_stream(const Plan& plan, const std::string& model) {
  std::vector<std::string> events;
  events.push_back(
      claude_event("message_start", {{"type", "message_start"},
                                     {"message",
                                      {{"id", "msg_sim"},
                                       {"type", "message"},
                                       {"role", "assistant"},
                                       {"model", model},
                                       {"content", json::array()},
                                       {"usage", {{"input_tokens", 10}, {"output_tokens", 1}}}}}}));
  events.push_back(
      claude_event("content_block_start", {{"type", "content_block_start"},
                                           {"index", 0},
                                           {"content_block", {{"type", "text"}, {"text", ""}}}}));
  // Carries no content; it exercises a client's handling of events it has to skip.
  events.push_back(claude_event("ping", {{"type", "ping"}}));
  for (const auto& piece : word_pieces(plan.text)) {
    events.push_back(claude_event("content_block_delta",
                                  {{"type", "content_block_delta"},
                                   {"index", 0},
                                   {"delta", {{"type", "text_delta"}, {"text", piece}}}}));
  }
  events.push_back(
      claude_event("content_block_stop", {{"type", "content_block_stop"}, {"index", 0}}));
  if (plan.call_tool) {
    // The input opens as an empty object, and the real arguments follow as pieces of JSON text for
    // the client to join before parsing.
    events.push_back(claude_event("content_block_start", {{"type", "content_block_start"},
                                                          {"index", 1},
                                                          {"content_block",
                                                           {{"type", "tool_use"},
                                                            {"id", kClaudeToolId},
                                                            {"name", plan.tool_name},
                                                            {"input", json::object()}}}}));
    // The arguments arrive cut in two, as real streams cut them.
    std::string arguments = kToolArguments.dump();
    // The text {"city":"Hanoi"} has 16 characters, so the parts are {"city": and "Hanoi"}, neither
    // of which parses alone.
    size_t half = arguments.size() / 2;
    for (const auto& part : {arguments.substr(0, half), arguments.substr(half)}) {
      events.push_back(
          claude_event("content_block_delta",
                       {{"type", "content_block_delta"},
                        {"index", 1},
                        {"delta", {{"type", "input_json_delta"}, {"partial_json", part}}}}));
    }
    events.push_back(
        claude_event("content_block_stop", {{"type", "content_block_stop"}, {"index", 1}}));
  }
  // The reason "tool_use" tells the client to run the tool and send a further request with its
  // result.
  events.push_back(claude_event(
      "message_delta", {{"type", "message_delta"},
                        {"delta", {{"stop_reason", plan.call_tool ? "tool_use" : "end_turn"}}},
                        {"usage", {{"output_tokens", 12}}}}));
  events.push_back(claude_event("message_stop", {{"type", "message_stop"}}));
  return events;
}

// This API wraps its errors in an object of type "error", unlike the plain error_body used
// elsewhere, so its handler reports every failure through here.
void claude_error(httplib::Response& res, int status, const std::string& type,
                  const std::string& message) {
  send_json(res, status, {{"type", "error"}, {"error", {{"type", type}, {"message", message}}}});
}

// Checks the headers first, then the body, then the order of the conversation, so the first unmet
// requirement decides the status. Of the key and version headers only the presence is tested.
void handle_claude(const httplib::Request& req, httplib::Response& res) {
  if (req.get_header_value("x-api-key").empty()) {
    return claude_error(res, 401, "authentication_error", "x-api-key header is required");
  }
  if (req.get_header_value("anthropic-version").empty()) {
    return claude_error(res, 400, "invalid_request_error", "anthropic-version header is required");
  }
  // With exceptions switched off, broken JSON comes back as a discarded value and turns into a 400
  // answer.
  json body = json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    return claude_error(res, 400, "invalid_request_error", "the body is not a JSON object");
  }
  // Required because the API requires it; the number has no effect on the length of the reply.
  if (!body.contains("max_tokens") || !body["max_tokens"].is_number()) {
    return claude_error(res, 400, "invalid_request_error", "max_tokens: field required");
  }
  Conversation conversation = read_claude(body);
  // Has to come before planning, as a conversation with a problem may still hold a tool result.
  if (!conversation.problem.empty()) {
    return claude_error(res, 400, "invalid_request_error", conversation.problem);
  }
  Plan plan = plan_reply("Claude", conversation);
  std::string model = body.value("model", "");
  if (body.value("stream", false)) return stream_events(res, claude_stream(plan, model));
  send_json(res, 200,
            {{"id", "msg_sim"},
             {"type", "message"},
             {"role", "assistant"},
             {"model", model},
             {"content", json::array({{{"type", "text"}, {"text", plan.text}}})},
             {"stop_reason", "end_turn"}});
}

// ---- The Gemini API ----

Conversation read_gemini(const json& body) {
  // Tool names sit one level deeper here than in the messages API: each entry of tools holds a
  // list of functionDeclarations.
  Conversation conversation;
  if (body.contains("tools") && body["tools"].is_array()) {
    for (const auto& tool : body["tools"])
      for (const auto& declaration : tool.value("functionDeclarations", json::array()))
        if (declaration.contains("name") && declaration["name"].is_string())
          conversation.offered_tools.push_back(declaration["name"]);
  }
  // Calls and answers are paired by function name, not by id. The latest call in the history is
  // the one an answer has to name.
  std::string called;
  for (const auto& content : body.value("contents", json::array())) {
    std::string role = content.value("role", "");
    for (const auto& part : content.value("parts", json::array())) {
      if (part.contains("functionCall")) called = part["functionCall"].value("name", "");
      if (part.contains("functionResponse")) {
        const json& answer = part["functionResponse"];
        if (called.empty() || answer.value("name", "") != called) {
          conversation.problem = "functionResponse does not answer a preceding functionCall";
        }
        // Reads the result from the content field of the response object; if that is absent, an
        // empty text still counts as a result.
        conversation.tool_result = answer.value("response", json::object()).value("content", "");
      }
      // Each non-empty user part replaces the one before, so of several text parts in a turn the
      // last counts, where read_claude joins them.
      if (role == "user" && part.contains("text") && part["text"].is_string() &&
          !part["text"].get<std::string>().empty()) {
        conversation.last_user_text = part["text"];
      }
    }
  }
  return conversation;
}

// The finish reason is left out entirely, not sent as null, on chunks that do not end the reply.
json gemini_chunk(const json& parts, const char* finish = nullptr) {
  json candidate = {{"content", {{"role", "model"}, {"parts", parts}}}, {"index", 0}};
  if (finish) candidate["finishReason"] = finish;
  return {{"candidates", json::array({candidate})}};
}

std::vector<json> gemini_chunks(const Plan& plan) {
  std::vector<json> chunks;
  auto pieces = word_pieces(plan.text);
  for (size_t i = 0; i < pieces.size(); ++i) {
    // Exactly one chunk closes the stream: the last text piece, or the call when there is one.
    // "Let me call get_current_time." thus gives two open text chunks and a third with the call
    // and "STOP". As the reason is the same in both cases, a client has to recognise a call by its
    // functionCall part.
    bool last = i + 1 == pieces.size() && !plan.call_tool;
    chunks.push_back(gemini_chunk(json::array({{{"text", pieces[i]}}}), last ? "STOP" : nullptr));
  }
  // The call comes in a chunk of its own after the text, as the API sends it.
  if (plan.call_tool) {
    chunks.push_back(gemini_chunk(
        json::array({{{"functionCall", {{"name", plan.tool_name}, {"args", kToolArguments}}}}}),
        "STOP"));
  }
  return chunks;
}

// Repeats the HTTP status as a number in the body, next to the symbolic state.
void gemini_error(httplib::Response& res, int status, const std::string& state,
                  const std::string& message) {
  send_json(res, status, {{"error", {{"code", status}, {"message", message}, {"status", state}}}});
}

void handle_gemini(const httplib::Request& req, httplib::Response& res) {
  if (req.get_header_value("x-goog-api-key").empty()) {
    return gemini_error(res, 403, "PERMISSION_DENIED", "Method doesn't allow unregistered callers");
  }
  json body = json::parse(req.body, nullptr, false);
  // Unlike the messages handler, this one names missing contents as the problem for every unusable
  // body, broken JSON included.
  if (body.is_discarded() || !body.is_object() || !body.contains("contents")) {
    return gemini_error(res, 400, "INVALID_ARGUMENT", "contents is required");
  }
  Conversation conversation = read_gemini(body);
  if (!conversation.problem.empty()) {
    return gemini_error(res, 400, "INVALID_ARGUMENT", conversation.problem);
  }
  auto chunks = gemini_chunks(plan_reply("Gemini", conversation));
  // The same chunks are sent either way; the alt parameter decides only how they are framed.
  if (req.get_param_value("alt") == "sse") {
    std::vector<std::string> events;
    for (const auto& chunk : chunks) events.push_back(sse_event(chunk));
    return stream_events(res, std::move(events));
  }
  // Without server-sent events the whole stream comes as one list of chunks.
  send_json(res, 200, json(chunks));
}

}  // namespace

// The context stays unnamed because nothing is stored or charged: each request brings its whole
// history, from which the reply is worked out anew.
void register_provider_routes(httplib::Server& server, SimContext&) {
  server.Post("/v1/messages", handle_claude);
  // The model name may hold neither slash nor colon, so the match ends at the colon before the
  // method name. The handler does not read the model.
  server.Post(R"(/v1beta/models/([^/:]+):streamGenerateContent)", handle_gemini);
}

}  // namespace kivoapi_sim
