/*
 * Turns the JSON body of a chat completions request into a flat view, or into the message of the
 * first problem found. Model and stream are read first, then the offered tools, then the messages
 * in one pass that follows each tool call until its answer arrives. That pass overwrites the
 * "last" fields as it goes, so they describe the end of the conversation once it finishes. The
 * view is returned only after the whole body has passed the checks.
 */
#include "chat_request.h"

#include <algorithm>
#include <set>

namespace kivoapi_sim {

bool ChatRequestView::offers_tool(const std::string& name) const {
  return std::find(function_tools.begin(), function_tools.end(), name) != function_tools.end();
}

// Content that is neither a string nor a list, such as the null of a message without content,
// gives an empty text and no error.
std::string content_text(const nlohmann::json& content) {
  if (content.is_string()) return content.get<std::string>();
  std::string text;
  if (!content.is_array()) return text;
  for (const auto& part : content) {
    if (part.is_object() && part.value("type", "") == "text" && part.contains("text") &&
        part["text"].is_string()) {
      // The separator depends on the text collected so far, so a leading empty part adds no line
      // break: "" then "a" gives "a", while "a", "", "b" gives "a", two line breaks and "b".
      if (!text.empty()) text += "\n";
      text += part["text"].get<std::string>();
    }
  }
  return text;
}

namespace {

// Resets files and images before looking at the content, so a later user message with plain string
// content leaves none behind from an earlier one.
void read_user_parts(const nlohmann::json& content, ChatRequestView& view) {
  view.last_user_files.clear();
  view.last_user_images = 0;
  if (!content.is_array()) return;
  for (const auto& part : content) {
    if (!part.is_object()) continue;
    std::string type = part.value("type", "");
    if (type == "image_url") {
      ++view.last_user_images;
    } else if (type == "input_file") {
      view.last_user_files.push_back(
          {part.value("file_id", ""), part.value("filename", ""), part.value("mime_type", "")});
    }
  }
}

// A missing field and one of another type both read as "", which lets callers test for emptiness
// alone.
std::string string_field(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::variant<ChatRequestView, RequestProblem> read_chat_request(const nlohmann::json& body) {
  if (!body.is_object()) return RequestProblem{"request body must be a JSON object"};
  ChatRequestView view;
  view.model = string_field(body, "model");
  if (view.model.empty()) return RequestProblem{"you must provide a model parameter"};
  auto stream = body.find("stream");
  // Only the JSON value true turns streaming on; 1 or "true" leave it off.
  view.stream = stream != body.end() && stream->is_boolean() && stream->get<bool>();

  if (auto tools = body.find("tools"); tools != body.end()) {
    if (!tools->is_array()) return RequestProblem{"'tools' must be an array"};
    for (const auto& tool : *tools) {
      // A tool that is not an object gets an empty type and so ends in the "unsupported tool type"
      // problem below.
      std::string type = tool.is_object() ? string_field(tool, "type") : "";
      if (type == "web_search") {
        view.web_search_offered = true;
      } else if (type == "function" && tool.contains("function") && tool["function"].is_object()) {
        std::string name = string_field(tool["function"], "name");
        if (name.empty()) return RequestProblem{"a function tool needs a name"};
        view.function_tools.push_back(name);
      } else {
        return RequestProblem{"unsupported tool type '" + type + "'"};
      }
    }
  }

  auto messages = body.find("messages");
  if (messages == body.end() || !messages->is_array() || messages->empty()) {
    return RequestProblem{"'messages' must be a non-empty array"};
  }
  static const std::set<std::string> roles = {"system", "developer", "user", "assistant", "tool"};
  // Ids called by the assistant and not yet answered. It has to be empty before any message that
  // is not a tool message, and again at the end of the list.
  std::set<std::string> unanswered;
  for (size_t i = 0; i < messages->size(); ++i) {
    const auto& message = (*messages)[i];
    const std::string where = "messages[" + std::to_string(i) + "]";
    if (!message.is_object()) return RequestProblem{where + " must be an object"};
    std::string role = string_field(message, "role");
    if (!roles.count(role)) return RequestProblem{where + ".role is invalid: '" + role + "'"};
    // With calls "a" and "b" and an answer to "a" only, a following user message is refused with
    // "b" named as missing. The set is sorted, so the smallest open id is the one reported.
    if (role != "tool" && !unanswered.empty()) {
      return RequestProblem{
          "an assistant message with 'tool_calls' must be followed by tool messages responding "
          "to each 'tool_call_id'; missing: " +
          *unanswered.begin()};
    }
    std::string text = content_text(message.value("content", nlohmann::json()));
    // Adds bytes, not characters, for messages of every role; the arguments of tool calls are
    // added further down.
    view.prompt_chars += text.size();
    view.last_message_role = role;
    view.last_message_text = text;

    if (role == "user") {
      view.user_texts.push_back(text);
      view.last_user_text = text;
      read_user_parts(message.value("content", nlohmann::json()), view);
      // A new user message starts a new turn, so a non-empty list later means that the request
      // carries tool results for the latest question.
      view.rounds_since_last_user.clear();
    } else if (role == "assistant" && message.contains("tool_calls") &&
               message["tool_calls"].is_array() && !message["tool_calls"].empty()) {
      ToolRound round;
      for (const auto& call : message["tool_calls"]) {
        const auto function = call.value("function", nlohmann::json::object());
        ToolCallSeen seen{string_field(call, "id"), string_field(function, "name"),
                          string_field(function, "arguments")};
        if (seen.id.empty()) return RequestProblem{where + ".tool_calls entries need an id"};
        view.prompt_chars += seen.arguments.size();
        // The id is copied into the set before the call is moved into the round; the other way
        // round it would be read from a moved-from string.
        unanswered.insert(seen.id);
        round.calls.push_back(std::move(seen));
      }
      view.rounds_since_last_user.push_back(std::move(round));
    } else if (role == "tool") {
      std::string call_id = string_field(message, "tool_call_id");
      // Erasing also refuses a second answer to the same call, since the first one has already
      // removed the id.
      if (!unanswered.erase(call_id)) {
        return RequestProblem{where + " answers tool_call_id '" + call_id +
                              "', which no preceding assistant message asked for"};
      }
      // A round exists here: an id is open only after an assistant message has added one, and a
      // user message cannot clear the list while ids are open.
      view.rounds_since_last_user.back().results.push_back({call_id, text});
    }
  }
  // The check inside the loop runs only when another message follows, so calls left open by the
  // end of the list are caught here.
  if (!unanswered.empty()) {
    return RequestProblem{
        "an assistant message with 'tool_calls' must be followed by tool messages responding to "
        "each 'tool_call_id'; missing: " +
        *unanswered.begin()};
  }
  return view;
}

}  // namespace kivoapi_sim
