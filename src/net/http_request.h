// What one HTTP exchange needs, independent of the engine that carries it.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kivo::net {

// Settings shared by every request of one logical client.
struct ClientOptions {
  // CURLOPT_CONNECT_TO entries ("host:port:connect-host:connect-port"): the URL
  // keeps its host name for the Host header and TLS, only the address changes.
  std::vector<std::string> connectTo;
  std::chrono::milliseconds connectTimeout{0};  // 0: the engine's default
  std::chrono::milliseconds totalTimeout{0};    // 0: no overall limit
  bool followRedirects = true;
  long maxRedirects = 10;
  std::size_t maxBodyBytes = 0;  // 0: no limit; past it the transfer ends with an error
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  // Header names and values as sent; names are compared case-insensitively.
  std::vector<std::pair<std::string, std::string>> headers;
  // Present: the request carries this body, even when it is empty.
  std::optional<std::string> body;
  ClientOptions client;
};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The final response head: the block that is neither 1xx nor a followed redirect.
struct ResponseHead {
  long status = 0;
  HeaderList headers;  // names lower-cased, in arrival order
  std::string url;     // the URL that answered, after any redirects
};

}  // namespace kivo::net
