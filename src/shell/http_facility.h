// The page's plain HTTP request facility (used for the update manifest): one
// request, answered with status, headers and the body as text.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "bridge/command.h"

namespace kivo::shell {

struct HttpFacilityRequest {
  std::string url;
  std::string method = "GET";
  std::map<std::string, std::string> headers;
  std::optional<std::string> body;
  std::optional<long> timeoutSecs;
};

// Error text for URLs the facility refuses (anything but http and https).
std::optional<std::string> checkHttpFacilityUrl(const std::string& url);

// Performs the request and calls `done` with {status, headers, data, url} or an
// error text. Blocks the calling worker thread for the transfer.
void performHttpFacilityRequest(const HttpFacilityRequest& request,
                                const std::function<void(bridge::Answer)>& done);

}  // namespace kivo::shell
