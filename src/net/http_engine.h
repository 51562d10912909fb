// All HTTP transfers of the program run on one thread that drives a curl multi
// handle. Callers queue a request and get its head, body pieces and outcome
// through callbacks, so no thread waits on the network per request.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "net/http_request.h"

namespace kivo::net {

// Callbacks run on the engine thread and must return quickly.
struct TransferHandlers {
  // Once, when the final response head is complete (before any body piece).
  std::function<void(const ResponseHead&)> onHead;
  // For each body piece, in arrival order, exactly as the network delivered it.
  std::function<void(std::string_view)> onData;
  // Last: nullopt when the transfer completed, else the client's error text
  // (which may come after onHead, when the body broke off).
  std::function<void(const std::optional<std::string>& error)> onDone;
};

class HttpEngine {
 public:
  HttpEngine();
  ~HttpEngine();
  HttpEngine(const HttpEngine&) = delete;
  HttpEngine& operator=(const HttpEngine&) = delete;

  // The process-wide engine. Never destroyed, so detached threads and late
  // callbacks at exit cannot touch a dead engine.
  static HttpEngine& shared();

  // Queues the request; callable from any thread, including from callbacks.
  void start(HttpRequest request, TransferHandlers handlers);

 private:
  struct Transfer;
  void run();
  void addPending();
  void finish(void* easy, int result);

  void* multi_ = nullptr;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Transfer>> pending_;
  std::vector<std::unique_ptr<Transfer>> active_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace kivo::net
