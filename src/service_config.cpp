#include "service_config.h"

#include <cstdlib>

#ifndef KIVO_SERVICE_ORIGIN
#define KIVO_SERVICE_ORIGIN "https://kivoapi.com"
#endif
#ifndef KIVO_ORIGIN_ADDRESS
#define KIVO_ORIGIN_ADDRESS ""
#endif

namespace kivo {

namespace {
std::string envOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  // A variable that is set but empty counts as unset.
  return value && *value ? std::string(value) : fallback;
}
}  // namespace

std::string hostOfOrigin(const std::string& origin) {
  auto scheme = origin.find("://");
  if (scheme == std::string::npos) return {};
  std::string rest = origin.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  auto at = rest.rfind('@');
  if (at != std::string::npos) rest = rest.substr(at + 1);
  // An IPv6 host holds colons itself, so it ends at its bracket: "[::1]:80" gives "[::1]". Without
  // a closing bracket, npos + 1 wraps to 0 and the host is empty.
  if (!rest.empty() && rest.front() == '[') return rest.substr(0, rest.find(']') + 1);
  return rest.substr(0, rest.find(':'));
}

std::optional<std::string> originProblem(std::string_view origin) {
  for (char c : origin) {
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7f) return "it holds a character that cannot be in an origin";
  }
  if (origin.rfind("http://", 0) != 0 && origin.rfind("https://", 0) != 0)
    return "it does not start with http:// or https://";
  if (hostOfOrigin(std::string(origin)).empty()) return "it names no host";
  return std::nullopt;
}

std::string printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped as well, so an escape in the output cannot be confused with the
    // same characters in the input; a line feed becomes \x0A.
    if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

ServiceConfig ServiceConfig::fromOrigin(const std::string& origin,
                                        const std::string& originAddress) {
  ServiceConfig config;
  config.origin = origin;
  while (!config.origin.empty() && config.origin.back() == '/') config.origin.pop_back();
  config.apiBase = config.origin + "/v1";
  config.host = hostOfOrigin(config.origin);
  config.originAddress = originAddress;
  return config;
}

ServiceConfig ServiceConfig::fromBuildAndEnvironment() {
  return fromOrigin(envOr("KIVOAPI_SERVICE_ORIGIN", KIVO_SERVICE_ORIGIN),
                    envOr("KIVOAPI_ORIGIN_ADDRESS", KIVO_ORIGIN_ADDRESS));
}

}  // namespace kivo
