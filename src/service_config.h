// Where the service lives. Compiled in as build options; development and
// tests point the program elsewhere through the environment at start.
#pragma once

#include <string>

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

// The host name of an http(s) origin ("https://a.b:8443/x" → "a.b"); empty when unparsable.
std::string hostOfOrigin(const std::string& origin);

}  // namespace kivo
