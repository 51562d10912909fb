#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim_options.h"
#include "sim_server.h"

namespace kivoapi_sim::testing {

inline constexpr const char* kDevToken = "test-dev-token-0001";
inline constexpr const char* kDavUser = "alice";
inline constexpr const char* kDavPassword = "wonderland";
inline constexpr const char* kUpstashToken = "upstash-test-token";
// A fixed moment so that expiry tests can move time without waiting.
inline constexpr std::int64_t kStartMs = 1'790'000'000'000;

// A simulator started in-process on a free loopback port, with a clock the test controls.
class Sim {
 public:
  explicit Sim(SimOptions options = default_options());
  ~Sim();

  static SimOptions default_options();

  const std::string& base() const { return base_; }
  std::string api() const { return base_ + "/v1"; }
  void advance_ms(std::int64_t ms) { *now_ms_ += ms; }

  // A client of the site origin; with a token it sends "Authorization: Bearer TOKEN".
  std::unique_ptr<httplib::Client> client(const std::string& token = kDevToken) const;

  nlohmann::json get_json(const std::string& path, const std::string& token = kDevToken) const;
  httplib::Result post_json(const std::string& path, const nlohmann::json& body,
                            const std::string& token = kDevToken) const;

  // A full device login through the verification page; answers the /device/callback body.
  nlohmann::json device_login(const std::string& email = "") const;

 private:
  std::shared_ptr<std::atomic<std::int64_t>> now_ms_;
  std::unique_ptr<SimServer> server_;
  std::string base_;
};

class SimTest : public ::testing::Test {
 protected:
  Sim sim_;
};

// The Location header of a GET, byte for byte (the HTTP library's client decodes it).
std::string raw_location(const std::string& url);

// A query parameter of a URL, split at "&" before decoding as the app's listener does.
std::string query_value(const std::string& url, const std::string& key);

// The data fields of a server-sent-event body, in order.
std::vector<std::string> sse_data(const std::string& body);

// The chunks (JSON) of an event stream, skipping side events and [DONE].
std::vector<nlohmann::json> completion_chunks(const std::string& body);

// Concatenated delta field (content or reasoning_content) of a stream.
std::string joined_delta(const std::string& body, const char* field = "content");

// Tool calls of a stream reassembled by index: [{id, name, arguments}].
nlohmann::json assembled_tool_calls(const std::string& body);

nlohmann::json user_message(const std::string& text);
nlohmann::json office_tool();
nlohmann::json chat_body(const nlohmann::json& messages, bool stream = true,
                         const nlohmann::json& tools = nlohmann::json::array());

}  // namespace kivoapi_sim::testing
