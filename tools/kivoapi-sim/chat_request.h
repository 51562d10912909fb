#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

namespace kivoapi_sim {

struct ToolCallSeen {
  std::string id;
  std::string name;
  std::string arguments;
};

struct ToolResultSeen {
  std::string tool_call_id;
  std::string content;
};

// One finished tool round of the conversation: the assistant's calls and the answers to them.
struct ToolRound {
  std::vector<ToolCallSeen> calls;
  std::vector<ToolResultSeen> results;
};

struct InputFileRef {
  std::string file_id;
  std::string filename;
  std::string mime_type;
};

// What the scenarios need to know about a chat completions request.
struct ChatRequestView {
  std::string model;
  bool stream = false;
  std::vector<std::string> function_tools;  // names of the offered function tools
  bool web_search_offered = false;
  std::vector<std::string> user_texts;  // every user message's text, oldest first
  std::string last_user_text;
  std::vector<InputFileRef> last_user_files;
  int last_user_images = 0;
  std::string last_message_role;
  std::string last_message_text;
  std::vector<ToolRound> rounds_since_last_user;
  size_t prompt_chars = 0;

  bool offers_tool(const std::string& name) const;
};

struct RequestProblem {
  std::string message;
};

// Checks the body the way an OpenAI-compatible service does (model, messages, roles, and that
// every tool call of a round has been answered) and extracts the view.
std::variant<ChatRequestView, RequestProblem> read_chat_request(const nlohmann::json& body);

// The text of a message content: a string, or the text parts of a list joined by "\n".
std::string content_text(const nlohmann::json& content);

}  // namespace kivoapi_sim
