// device_login: signs the program in to the user's account through the
// system browser and a one-time code delivered to a loopback listener.
#pragma once

#include <cstdint>

#include "bridge/command.h"
#include "commands/open_browser.h"
#include "net/http_engine.h"
#include "service_config.h"

namespace kivo {

struct DeviceLoginContext {
  ServiceConfig config;
  net::HttpEngine* engine;
  UrlOpener openUrl;
  std::uint16_t firstPort = 49152;
};

// Reads baseUrl, state and timeoutSecs from `call` and answers it with the
// CallbackResponse or an error text. Returns at once: the accept thread and
// the HTTP engine carry the login on.
void deviceLogin(const DeviceLoginContext& context, const bridge::Call& call);

}  // namespace kivo
