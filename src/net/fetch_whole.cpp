/*
 * Gathers the head and body pieces of one streamed transfer into a WholeResponse that the handlers
 * share, and hands it over when the engine reports the end.
 */
#include "net/fetch_whole.h"

#include <memory>

namespace kivo::net {

std::optional<std::string> WholeResponse::header(std::string_view lowerName) const {
  std::optional<std::string> value;
  for (const auto& [name, v] : headers)
    if (name == lowerName) value = v;
  return value;
}

void fetchWhole(HttpEngine& engine, HttpRequest request, std::function<void(WholeResponse)> done) {
  auto response = std::make_shared<WholeResponse>();
  auto headSeen = std::make_shared<bool>(false);
  TransferHandlers handlers;
  handlers.onHead = [response, headSeen](const ResponseHead& head) {
    *headSeen = true;
    response->status = head.status;
    response->headers = head.headers;
  };
  handlers.onData = [response](std::string_view piece) { response->body.append(piece); };
  handlers.onDone = [response, headSeen,
                     done = std::move(done)](const std::optional<std::string>& error) {
    // An error before the head fills sendError and leaves status at 0; after it, readError is
    // filled and the part of the body that arrived stays in the response.
    if (error) (*headSeen ? response->readError : response->sendError) = *error;
    done(std::move(*response));
  };
  engine.start(std::move(request), std::move(handlers));
}

}  // namespace kivo::net
