// Carries bridge calls from the page to the dispatchers and answers and events
// back, always touching WebKit on the main thread.
#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "bridge/dispatcher.h"

namespace kivo::shell {

class BridgeTransport {
 public:
  // `commands` serves invoke(); `facilities` serves the built-in dialog, file,
  // HTTP and clipboard operations.
  BridgeTransport(std::shared_ptr<bridge::Dispatcher> commands,
                  std::shared_ptr<bridge::Dispatcher> facilities, std::string configJson);
  ~BridgeTransport();

  // Installs the script and the message handler. Call before the page loads.
  void install(WebKitUserContentManager* manager);
  // The window whose page receives answers and events.
  void attach(WebKitWebView* view);
  // Called on the main thread with the size of each batch of events handed to the page.
  void observeDelivery(std::function<void(std::size_t)> observer);

  std::shared_ptr<bridge::EventSink> events() const { return events_; }

  // Handles one message; public for the signal trampoline.
  void onMessage(JSCValue* value, WebKitScriptMessageReply* reply);

 private:
  std::shared_ptr<bridge::Dispatcher> commands_;
  std::shared_ptr<bridge::Dispatcher> facilities_;
  std::string key_;
  std::string configJson_;
  std::shared_ptr<bridge::EventSink> events_;
};

// A fresh random key for this launch, as hex.
std::string makeLaunchKey();

}  // namespace kivo::shell
