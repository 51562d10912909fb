// Where the service lives. Compiled in as build options; development and
// tests point the program elsewhere through the environment at start.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivo {

struct ServiceConfig {
  std::string origin;         // SERVICE_ORIGIN, e.g. "https://kivoapi.com"
  std::string apiBase;        // SERVICE_API_BASE = origin + "/v1"
  std::string host;           // SERVICE_HOST, the host name of origin
  std::string originAddress;  // ORIGIN_ADDRESS, IPv4 of the origin server; empty = no pinning

  // Build-time values, overridden by KIVOAPI_SERVICE_ORIGIN and
  // KIVOAPI_ORIGIN_ADDRESS when those are set and not empty.
  static ServiceConfig fromBuildAndEnvironment();
  static ServiceConfig fromOrigin(const std::string& origin, const std::string& originAddress);
};

// Why `origin` cannot be the service's origin, or nullopt when it can: it must
// be "http://" or "https://" (lower case) and a host, in visible ASCII only.
std::optional<std::string> originProblem(std::string_view origin);

// `text` with every byte outside visible ASCII and space written as \xHH, for messages.
std::string printable(std::string_view text);

// The host name of an http(s) origin ("https://a.b:8443/x" → "a.b"); empty when unparsable.
std::string hostOfOrigin(const std::string& origin);

}  // namespace kivo
