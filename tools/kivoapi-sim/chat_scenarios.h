#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chat_request.h"

namespace kivoapi_sim {

struct ScenarioInfo {
  std::string name;
  std::vector<std::string> keywords;
  std::string description;
};

// Every keyword-chosen scenario, in the order in which keywords are tried.
const std::vector<ScenarioInfo>& scenario_catalog();

// One step of an answer: a delta of a chat.completion.chunk, or a side-channel event
// ("kivoapi.status", "kivoapi.citations") sent as its own data line.
struct ChatPiece {
  enum class Kind { kDelta, kSideEvent };
  Kind kind = Kind::kDelta;
  nlohmann::json data;
};

struct ChatReply {
  enum class Kind { kCompletion, kPlainText, kError, kEmptyStream };
  Kind kind = Kind::kCompletion;
  std::string scenario;
  int status = 200;
  nlohmann::json error_body;  // kError
  std::vector<std::pair<std::string, std::string>> headers;
  std::string plain_text;  // kPlainText
  std::vector<ChatPiece> pieces;
  std::string finish_reason = "stop";
};

struct StoredFileSummary {
  std::string filename;
  std::uint64_t bytes = 0;
};

struct ScenarioContext {
  std::uint64_t sequence = 0;  // request counter: tool call ids and chunk sizes derive from it
  std::function<std::optional<StoredFileSummary>(const std::string& file_id)> lookup_file;
};

ChatReply plan_chat_reply(const ChatRequestView& request, const ScenarioContext& context);

// Error body in the service's shape: {"error": {"message", "type", "code"}}.
nlohmann::json error_body(const std::string& message, const std::string& type,
                          const std::string& code = "");

}  // namespace kivoapi_sim
