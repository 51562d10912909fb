/*
 * Answers a small set of Redis-style commands sent as URL paths, keeping the values in a map in
 * memory. handle checks that the endpoint is on, then the token, then the shape of the path, and
 * takes the mutex only for the command itself.
 */
#include "upstash_store.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "credentials.h"

namespace kivoapi_sim {
namespace {

LocalResponse json_response(int status, const nlohmann::json& body) {
  LocalResponse response;
  response.status = status;
  response.body = body.dump();
  response.content_type = "application/json";
  return response;
}

}  // namespace

UpstashStore::UpstashStore(std::vector<std::string> tokens) : tokens_(std::move(tokens)) {}

LocalResponse UpstashStore::handle(const std::string& command_path,
                                   const std::string& authorization, const std::string& body) {
  if (!enabled()) {
    return json_response(404, {{"error",
                                "the built-in Upstash endpoint is off (start with "
                                "--upstash-token)"}});
  }
  const std::string prefix = "Bearer ";
  bool authorized = false;
  if (authorization.rfind(prefix, 0) == 0) {
    std::string token = authorization.substr(prefix.size());
    for (const auto& accepted : tokens_) authorized = authorized || secrets_equal(accepted, token);
  }
  if (!authorized) return json_response(401, {{"error", "Unauthorized"}});

  std::vector<std::string> parts;
  std::istringstream segments(command_path);
  std::string segment;
  while (std::getline(segments, segment, '/')) {
    // Empty segments are dropped, so "/get/backup-chunk-count/" yields just "get" and
    // "backup-chunk-count".
    if (!segment.empty()) parts.push_back(segment);
  }
  if (parts.size() < 2) return json_response(400, {{"error", "ERR wrong number of arguments"}});
  const std::string& command = parts[0];
  const std::string& key = parts[1];

  // Requests can arrive on several worker threads, so the lock covers both the lookup and the
  // copying of the value into the response.
  std::lock_guard lock(mutex_);
  if (command == "get" && parts.size() == 2) {
    auto it = values_.find(key);
    // A missing key is a 200 with a null result, which differs from a stored empty string.
    return json_response(
        200, {{"result", it == values_.end() ? nlohmann::json() : nlohmann::json(it->second)}});
  }
  if (command == "set" && (parts.size() == 2 || parts.size() == 3)) {
    // A value in the path takes precedence, and the body is then ignored.
    values_[key] = parts.size() == 3 ? parts[2] : body;
    return json_response(200, {{"result", "OK"}});
  }
  if (command == "del" && parts.size() == 2) {
    // erase returns the number of keys removed, so the result is 1 or 0.
    return json_response(200, {{"result", values_.erase(key)}});
  }
  return json_response(400, {{"error", "ERR unknown command '" + command + "'"}});
}

}  // namespace kivoapi_sim
