#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "chat_scenarios.h"

namespace kivoapi_sim {

struct CompletionIdentity {
  std::string id;  // "chatcmpl-..."
  std::string model;
  std::int64_t created = 0;  // seconds since the epoch
};

struct TokenUsage {
  std::int64_t prompt_tokens = 0;
  std::int64_t completion_tokens = 0;
};

// Rough token count used for prices and usage figures: one token per four bytes, at least one.
std::int64_t estimate_tokens(size_t bytes);

// "data: ...\n\n" for a piece of the answer.
std::string sse_event(const nlohmann::json& data);
std::string sse_done();

nlohmann::json chunk_for_delta(const CompletionIdentity& identity, const nlohmann::json& delta,
                               bool first);
nlohmann::json finish_chunk(const CompletionIdentity& identity, const std::string& reason);
nlohmann::json usage_chunk(const CompletionIdentity& identity, const TokenUsage& usage);

// Bytes of generated text (content, reasoning, tool arguments) in a piece.
size_t generated_bytes(const ChatPiece& piece);

// The non-streaming form: every delta merged into one assistant message.
nlohmann::json completion_document(const CompletionIdentity& identity, const ChatReply& reply,
                                   const TokenUsage& usage);

nlohmann::json usage_json(const TokenUsage& usage);

}  // namespace kivoapi_sim
