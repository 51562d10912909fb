// The page's plain HTTP request facility (the update manifest, model lists):
// one request, answered with status, headers and the body as text. It runs on
// the HTTP engine, so a request that hangs holds no command thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/command.h"
#include "net/http_engine.h"

namespace kivo::shell {

// The facility answers text for a page to read whole; nothing that size is a page's business.
constexpr std::size_t kHttpFacilityMaxBody = 32 * 1024 * 1024;
// Without a time limit from the page, and the longest one it may ask for.
constexpr std::chrono::seconds kHttpFacilityDefaultTimeout{120};
constexpr std::chrono::seconds kHttpFacilityLongestTimeout{600};

struct HttpFacilityRequest {
  std::string url;
  std::string method = "GET";
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
  std::optional<std::uint64_t> timeoutSecs;  // absent or 0: the default
  std::size_t maxBodyBytes = kHttpFacilityMaxBody;
};

// Error text for requests the facility refuses before sending anything: URLs
// other than http and https, a method or header name that is not an HTTP
// token, a header value with a line break or another control character.
std::optional<std::string> checkHttpFacilityRequest(const HttpFacilityRequest& request);

// Sends the request and calls `done` once, from the engine's thread, with
// {status, headers, data, url} or an error text. Returns at once.
void performHttpFacilityRequest(net::HttpEngine& engine, const HttpFacilityRequest& request,
                                std::function<void(bridge::Answer)> done);

// The "http.request" bridge command on `engine`.
bridge::Command httpFacilityCommand(net::HttpEngine& engine);

}  // namespace kivo::shell
