#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "account_store.h"
#include "sim_context.h"

namespace kivoapi_sim {

// Sends the chat request to the configured OpenAI-compatible service (--upstream-url, key from
// the environment) and passes its answer back as it streams in, so that a developer with a
// real key can chat with real models through the simulator.
void forward_chat_upstream(SimContext& context, const Account& account, nlohmann::json body,
                           httplib::Response& res);

}  // namespace kivoapi_sim
