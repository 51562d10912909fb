/*
 * Turns the configured origin address into a curl connect-to entry; an address that does not parse
 * leaves the plain options.
 */
#include "net/pinned_client.h"

#include <arpa/inet.h>

#include <charconv>

namespace kivo::net {

std::optional<OriginAddress> parseOriginAddress(const std::string& text) {
  OriginAddress address;
  auto colon = text.find(':');
  address.ipv4 = text.substr(0, colon);
  in_addr parsed{};
  if (inet_pton(AF_INET, address.ipv4.c_str(), &parsed) != 1) return std::nullopt;
  if (colon != std::string::npos) {
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    unsigned port = 0;
    auto [end, error] = std::from_chars(first, last, port);
    // from_chars stops at the first non-digit, so the end is checked too: "80x" is refused, as are
    // an empty port, 0 and 65536.
    if (error != std::errc() || end != last || first == last || port == 0 || port > 65535)
      return std::nullopt;
    address.port = port;
  }
  return address;
}

ClientOptions plainClientBuilder() { return ClientOptions{}; }

ClientOptions pinnedClientBuilder(const ServiceConfig& config) {
  ClientOptions options = plainClientBuilder();
  auto address = parseOriginAddress(config.originAddress);
  if (address && !config.host.empty()) {
    std::string port = address->port ? std::to_string(*address->port) : std::string();
    options.connectTo.push_back(config.host + "::" + address->ipv4 + ":" + port);
  }
  return options;
}

}  // namespace kivo::net
