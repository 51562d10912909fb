/*
 * Runs a simulator server inside the test process and gives tests short ways to call it and read
 * its answers. Sim owns the server and a clock that the server reads through a callback, so tests
 * control time. Its request helpers add "/v1" to the path and use a new client per call. The free
 * functions build request bodies or take answers apart; for streams, joined_delta and
 * assembled_tool_calls rest on completion_chunks, which rests on sse_data.
 */
#include "sim_fixture.h"

#include <curl/curl.h>

#include <map>

namespace kivoapi_sim::testing {

// Tests that need other settings change the returned copy before building a Sim from it. Zero
// latency keeps the tests fast.
SimOptions Sim::default_options() {
  SimOptions options;
  options.latency_ms = 0;
  options.dev_tokens = {kDevToken};
  options.webdav_users = {{kDavUser, kDavPassword}};
  options.upstash_tokens = {kUpstashToken};
  return options;
}

// The clock starts at a fixed time, which makes timestamps predictable. The callback holds its own
// shared pointer to it, so the value stays alive as long as the server can ask for it.
Sim::Sim(SimOptions options) : now_ms_(std::make_shared<std::atomic<std::int64_t>>(kStartMs)) {
  server_ =
      std::make_unique<SimServer>(std::move(options), [now = now_ms_] { return now->load(); });
  base_ = server_->start();
}

Sim::~Sim() { server_->stop(); }

// An empty token means no Authorization header at all, which is how tests act as a signed-out
// visitor.
std::unique_ptr<httplib::Client> Sim::client(const std::string& token) const {
  auto client = std::make_unique<httplib::Client>(base_);
  client->set_read_timeout(30, 0);
  if (!token.empty()) client->set_default_headers({{"Authorization", "Bearer " + token}});
  return client;
}

// The HTTP status is not reported. A failed connection gives null, and a body that is not JSON
// gives a discarded value instead of an exception.
nlohmann::json Sim::get_json(const std::string& path, const std::string& token) const {
  auto res = client(token)->Get(("/v1" + path).c_str());
  if (!res) return nullptr;
  return nlohmann::json::parse(res->body, nullptr, false);
}

httplib::Result Sim::post_json(const std::string& path, const nlohmann::json& body,
                               const std::string& token) const {
  return client(token)->Post(("/v1" + path).c_str(), body.dump(), "application/json");
}

// Goes through the whole sign-in without a listener: the code is read from the redirect header, so
// the redirect port is never contacted.
nlohmann::json Sim::device_login(const std::string& email) const {
  auto authorize = post_json("/device/authorize",
                             {{"client_name", "KivoAPI Chat (Windows)"},
                              {"redirect_uri", "http://127.0.0.1:49999/callback"},
                              {"state", "0123456789abcdef0123456789abcdef"}},
                             "");
  auto started = nlohmann::json::parse(authorize->body);
  std::string page = started["verification_uri_complete"].get<std::string>();
  // Appending with "&" relies on the page address already having a query. The email is not
  // escaped, so it must contain no characters with a special meaning there.
  if (!email.empty()) page += "&email=" + email;
  auto approved = client("")->Get(page.substr(base_.size()).c_str());
  std::string location = approved->get_header_value("Location");
  auto callback = post_json("/device/callback", {{"code", query_value(location, "code")}}, "");
  return nlohmann::json::parse(callback->body);
}

// Returns the redirect target as an absolute address without following it, or an empty string if
// the request fails or does not redirect.
std::string raw_location(const std::string& url) {
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
  // Without a callback curl would print the body to standard output. Returning the full size tells
  // curl that everything was consumed, and the leading "+" turns the lambda into the plain
  // function pointer this variadic call needs.
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION,
      +[](char*, size_t size, size_t count, void*) { return size * count; });
  std::string location;
  if (curl_easy_perform(curl) == CURLE_OK) {
    char* target = nullptr;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &target);
    // The target belongs to the curl handle, so it must be copied before the cleanup.
    if (target) location = target;
  }
  curl_easy_cleanup(curl);
  return location;
}

// Returns the first match with its value decoded, "+" included. Keys are compared undecoded, and a
// missing key looks the same as an empty value.
std::string query_value(const std::string& url, const std::string& key) {
  auto question = url.find('?');
  if (question == std::string::npos) return {};
  std::string query = url.substr(question + 1);
  size_t start = 0;
  // The "<=" is fine for a query ending in "&": start then equals the size, and substr gives an
  // empty piece.
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    std::string piece =
        query.substr(start, end == std::string::npos ? std::string::npos : end - start);
    auto eq = piece.find('=');
    if (eq != std::string::npos && piece.substr(0, eq) == key) {
      return httplib::detail::decode_url(piece.substr(eq + 1), true);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// Events end with a blank line, and a last one without it is still taken. Only events that begin
// with "data: " are kept, with those six characters removed.
std::vector<std::string> sse_data(const std::string& body) {
  std::vector<std::string> events;
  size_t start = 0;
  while (start < body.size()) {
    size_t end = body.find("\n\n", start);
    if (end == std::string::npos) end = body.size();
    std::string event = body.substr(start, end - start);
    if (event.rfind("data: ", 0) == 0) events.push_back(event.substr(6));
    start = end + 2;
  }
  return events;
}

std::vector<nlohmann::json> completion_chunks(const std::string& body) {
  std::vector<nlohmann::json> chunks;
  for (const auto& data : sse_data(body)) {
    // The end marker is not JSON and would make parse throw.
    if (data == "[DONE]") continue;
    auto parsed = nlohmann::json::parse(data);
    if (parsed.value("object", "") == "chat.completion.chunk") chunks.push_back(parsed);
  }
  return chunks;
}

std::string joined_delta(const std::string& body, const char* field) {
  std::string text;
  for (const auto& chunk : completion_chunks(body)) {
    // A chunk may have no choices, and indexing into the empty list would be invalid.
    if (chunk["choices"].empty()) continue;
    const auto& delta = chunk["choices"][0]["delta"];
    if (delta.contains(field)) text += delta[field].get<std::string>();
  }
  return text;
}

// Joins streamed pieces by their index, so calls may arrive interleaved and still come out in
// index order. Pieces such as {"kind": and "docx"} are appended in arrival order to form one
// arguments string, and "fragments" counts how many pieces each call took.
nlohmann::json assembled_tool_calls(const std::string& body) {
  std::map<int, nlohmann::json> calls;
  for (const auto& chunk : completion_chunks(body)) {
    if (chunk["choices"].empty()) continue;
    const auto& delta = chunk["choices"][0]["delta"];
    if (!delta.contains("tool_calls")) continue;
    for (const auto& fragment : delta["tool_calls"]) {
      auto& call = calls[fragment["index"].get<int>()];
      if (fragment.contains("id")) call["id"] = fragment["id"];
      if (fragment["function"].contains("name")) call["name"] = fragment["function"]["name"];
      call["arguments"] = call.value("arguments", std::string()) +
                          fragment["function"].value("arguments", std::string());
      call["fragments"] = call.value("fragments", 0) + 1;
    }
  }
  nlohmann::json out = nlohmann::json::array();
  for (auto& [index, call] : calls) out.push_back(call);
  return out;
}

nlohmann::json user_message(const std::string& text) {
  return {{"role", "user"}, {"content", text}};
}

nlohmann::json office_tool() {
  return {{"type", "function"},
          {"function",
           {{"name", "create_office_document"},
            {"description", "Tạo file thật trên máy người dùng"},
            {"parameters",
             {{"type", "object"},
              {"properties", {{"kind", {{"type", "string"}}}}},
              {"required", {"kind"}}}}}}};
}

// Accepts either one message object or a list of messages.
nlohmann::json chat_body(const nlohmann::json& messages, bool stream, const nlohmann::json& tools) {
  // Brace-initialising a json from one message copies the message instead of making a list.
  nlohmann::json list = messages.is_object() ? nlohmann::json::array({messages}) : messages;
  nlohmann::json body = {{"model", "claude-haiku-5-5"},
                         {"messages", list},
                         {"stream", stream},
                         {"temperature", 0.5},
                         {"reasoning_effort", "medium"}};
  // With no tools the key is left out instead of being sent as an empty list.
  if (!tools.empty()) body["tools"] = tools;
  return body;
}

}  // namespace kivoapi_sim::testing
