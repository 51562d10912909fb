// Client settings every native service request starts from: the service's
// host is reached at the fixed origin address instead of by name resolution.
#pragma once

#include <optional>
#include <string>

#include "net/http_request.h"
#include "service_config.h"

namespace kivo::net {

struct OriginAddress {
  std::string ipv4;
  std::optional<unsigned> port;  // absent: the URL's own port
};

// Reads "a.b.c.d" or "a.b.c.d:port"; nullopt for anything else (including "").
std::optional<OriginAddress> parseOriginAddress(const std::string& text);

// A fresh client whose connections to `config.host` (any port) go to
// `config.originAddress`, when that parses; other hosts resolve normally.
ClientOptions pinnedClientBuilder(const ServiceConfig& config);

// A client without pinning.
ClientOptions plainClientBuilder();

}  // namespace kivo::net
