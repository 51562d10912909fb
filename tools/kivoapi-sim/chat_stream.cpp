/*
 * Turns a planned answer into the JSON a client receives, either as a series of chunk objects
 * framed as server-sent events or as one merged document. The chunk builders start from the same
 * base, so chunks built with one identity carry the same id, creation time and model. Byte counts
 * taken from the pieces can be turned into token figures, which the callers pass back in as usage.
 * Nothing here keeps state between calls.
 */
#include "chat_stream.h"

#include <algorithm>
#include <map>

namespace kivoapi_sim {

std::int64_t estimate_tokens(size_t bytes) {
  // Adding 3 rounds the division up: 4 bytes give 1 token and 5 give 2. Zero bytes would give 0,
  // which max lifts to 1.
  return std::max<std::int64_t>(1, static_cast<std::int64_t>((bytes + 3) / 4));
}

// dump() without an indent puts the JSON on a single line and escapes newlines inside strings, so
// the event can't end before the blank line added here.
std::string sse_event(const nlohmann::json& data) { return "data: " + data.dump() + "\n\n"; }

std::string sse_done() { return "data: [DONE]\n\n"; }

namespace {

nlohmann::json chunk_base(const CompletionIdentity& identity) {
  return {{"id", identity.id},
          {"object", "chat.completion.chunk"},
          {"created", identity.created},
          {"model", identity.model}};
}

}  // namespace

nlohmann::json usage_json(const TokenUsage& usage) {
  return {{"prompt_tokens", usage.prompt_tokens},
          {"completion_tokens", usage.completion_tokens},
          {"total_tokens", usage.prompt_tokens + usage.completion_tokens}};
}

nlohmann::json chunk_for_delta(const CompletionIdentity& identity, const nlohmann::json& delta,
                               bool first) {
  nlohmann::json chunk = chunk_base(identity);
  nlohmann::json body = delta;
  // The role goes only into the chunk the caller marks as first. The delta is copied beforehand
  // because the caller's piece is const.
  if (first) body["role"] = "assistant";
  chunk["choices"] =
      nlohmann::json::array({{{"index", 0}, {"delta", body}, {"finish_reason", nullptr}}});
  return chunk;
}

// The reason comes with an empty delta, so a client that appends deltas adds nothing for this
// chunk.
nlohmann::json finish_chunk(const CompletionIdentity& identity, const std::string& reason) {
  nlohmann::json chunk = chunk_base(identity);
  chunk["choices"] = nlohmann::json::array(
      {{{"index", 0}, {"delta", nlohmann::json::object()}, {"finish_reason", reason}}});
  return chunk;
}

nlohmann::json usage_chunk(const CompletionIdentity& identity, const TokenUsage& usage) {
  nlohmann::json chunk = chunk_base(identity);
  // Clients that loop over choices find an empty array here, not a missing key.
  chunk["choices"] = nlohmann::json::array();
  chunk["usage"] = usage_json(usage);
  return chunk;
}

size_t generated_bytes(const ChatPiece& piece) {
  if (piece.kind != ChatPiece::Kind::kDelta) return 0;
  size_t bytes = 0;
  for (const char* field : {"content", "reasoning_content"}) {
    if (piece.data.contains(field)) bytes += piece.data[field].get<std::string>().size();
  }
  if (piece.data.contains("tool_calls")) {
    for (const auto& call : piece.data["tool_calls"]) {
      // The piece is const, and the const operator[] can't create a missing key, so each call must
      // have a "function" object. Fragments without arguments count as zero bytes.
      bytes += call["function"].value("arguments", std::string()).size();
    }
  }
  return bytes;
}

nlohmann::json completion_document(const CompletionIdentity& identity, const ChatReply& reply,
                                   const TokenUsage& usage) {
  std::string content;
  std::string reasoning;
  std::map<int, nlohmann::json> calls;
  for (const auto& piece : reply.pieces) {
    if (piece.kind != ChatPiece::Kind::kDelta) continue;
    if (piece.data.contains("content")) content += piece.data["content"].get<std::string>();
    if (piece.data.contains("reasoning_content")) {
      reasoning += piece.data["reasoning_content"].get<std::string>();
    }
    if (!piece.data.contains("tool_calls")) continue;
    for (const auto& fragment : piece.data["tool_calls"]) {
      int index = fragment["index"].get<int>();
      auto& call = calls[index];
      // Fragments with the same index form one call. The one with the id must come first, because
      // it makes "function" an object, and value() below throws on null. Later fragments only
      // extend the arguments: "{\"a\":" followed by "1}" becomes "{\"a\":1}".
      if (fragment.contains("id")) {
        call["id"] = fragment["id"];
        call["type"] = fragment["type"];
        call["function"]["name"] = fragment["function"]["name"];
      }
      std::string arguments = call["function"].value("arguments", std::string());
      call["function"]["arguments"] =
          arguments + fragment["function"].value("arguments", std::string());
    }
  }
  nlohmann::json message = {{"role", "assistant"}, {"content", content}};
  if (!reasoning.empty()) message["reasoning_content"] = reasoning;
  if (!calls.empty()) {
    message["tool_calls"] = nlohmann::json::array();
    // The map is sorted by index, so calls come out in index order even if their fragments were
    // interleaved.
    for (auto& [index, call] : calls) message["tool_calls"].push_back(call);
  }
  nlohmann::json citations;
  for (const auto& piece : reply.pieces) {
    if (piece.kind == ChatPiece::Kind::kSideEvent &&
        piece.data.value("object", "") == "kivoapi.citations") {
      // A later citations event replaces an earlier one. Other side events have no place in the
      // merged document and are dropped.
      citations = piece.data["citations"];
    }
  }
  nlohmann::json document = {
      {"id", identity.id},
      {"object", "chat.completion"},
      {"created", identity.created},
      {"model", identity.model},
      {"choices",
       nlohmann::json::array(
           {{{"index", 0}, {"message", message}, {"finish_reason", reply.finish_reason}}})},
      {"usage", usage_json(usage)}};
  if (!citations.is_null()) document["citations"] = citations;
  return document;
}

}  // namespace kivoapi_sim
