// One request whose answer is wanted whole (the service's small JSON answers
// and file downloads), on top of the streaming engine.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "net/http_engine.h"

namespace kivo::net {

struct WholeResponse {
  std::optional<std::string> sendError;  // no response head arrived
  std::optional<std::string> readError;  // the head arrived, the body broke off
  long status = 0;
  HeaderList headers;
  std::string body;

  bool ok() const { return !sendError && !readError; }
  bool success() const { return status >= 200 && status < 300; }
  // The last value of a header (names are lower case), or nullopt.
  std::optional<std::string> header(std::string_view lowerName) const;
};

void fetchWhole(HttpEngine& engine, HttpRequest request, std::function<void(WholeResponse)> done);

}  // namespace kivo::net
