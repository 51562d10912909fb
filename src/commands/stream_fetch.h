// stream_fetch: one HTTP request made for the page, answered with its status
// and headers as soon as the head arrives, its body pushed as events.
#pragma once

#include "bridge/command.h"
#include "commands/stream_events.h"
#include "net/http_engine.h"
#include "service_config.h"

namespace kivo {

struct StreamFetchContext {
  ServiceConfig config;
  net::HttpEngine* engine;
  RequestIdCounter* requestIds;
};

// Reads method, url, headers and body from `call`, answers it with a
// StreamResponse (or an error text) and emits the body to call.events().
void streamFetch(const StreamFetchContext& context, const bridge::Call& call);

}  // namespace kivo
