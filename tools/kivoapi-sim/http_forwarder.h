#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kivoapi_sim {

struct ForwardRequest {
  std::string method;
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  long timeout_secs = 60;
};

struct ForwardHead {
  int status = 0;
  std::string content_type;
};

struct ForwardResult {
  ForwardHead head;
  std::string body;
  std::string error;  // non-empty when the request could not be made
};

// One outgoing HTTP(S) request with any method (WebDAV verbs included), the answer collected.
ForwardResult forward_request(const ForwardRequest& request);

// The same, handing the head over as soon as it is known and then the body piece by piece;
// `on_data` returning false cancels the transfer, and so does `keep_going` returning false
// (checked about once a second even while no data arrives). Returns an error text, empty on
// success.
std::string forward_streaming(const ForwardRequest& request,
                              const std::function<void(const ForwardHead&)>& on_head,
                              const std::function<bool(const char*, size_t)>& on_data,
                              const std::function<bool()>& keep_going = {});

}  // namespace kivoapi_sim
