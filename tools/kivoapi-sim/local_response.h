#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kivoapi_sim {

// An answer produced without the HTTP library, so that stores can be driven directly (by the
// sync proxy for methods the HTTP server cannot receive, and by tests).
struct LocalResponse {
  int status = 200;
  std::string body;
  std::string content_type = "text/plain; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;
};

}  // namespace kivoapi_sim
