#pragma once

#include <httplib.h>

#include "sim_context.h"

// Route tables, one per area of the service. Handlers keep `context` by reference; it outlives
// the server.
namespace kivoapi_sim {

void register_account_routes(httplib::Server& server, SimContext& context);
void register_chat_routes(httplib::Server& server, SimContext& context);
void register_file_routes(httplib::Server& server, SimContext& context);
void register_image_routes(httplib::Server& server, SimContext& context);
// Other providers' chat APIs (messages, Gemini), for the page's clients of them.
void register_provider_routes(httplib::Server& server, SimContext& context);
void register_site_routes(httplib::Server& server, SimContext& context);
void register_sync_routes(httplib::Server& server, SimContext& context);

}  // namespace kivoapi_sim
