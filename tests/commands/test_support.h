// Shared pieces of the command tests: a recording event sink, calls whose
// answer a test can wait for, and servers on loopback.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/command.h"
#include "bridge/dispatcher.h"
#include "service_config.h"

namespace kivo::test {

using bridge::Json;
using namespace std::chrono_literals;

struct Event {
  std::string name;
  Json payload;
};

class RecordingSink : public bridge::EventSink {
 public:
  void emit(std::string_view event, std::string payloadJson) override;
  // Waits until `count` events arrived (or `limit` passed); returns them.
  std::vector<Event> waitFor(std::size_t count, std::chrono::milliseconds limit = 10s);
  std::vector<Event> events();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
};

// A call to hand to a command; wait() returns its answer.
class PendingCall {
 public:
  PendingCall(std::string name, Json args);
  const bridge::Call& call() const { return call_; }
  bridge::Answer wait(std::chrono::milliseconds limit = 15s);
  bool answeredWithin(std::chrono::milliseconds limit);
  std::shared_ptr<RecordingSink> sink() const { return sink_; }

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<bridge::Answer> answer;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::shared_ptr<RecordingSink> sink_ = std::make_shared<RecordingSink>();
  bridge::Call call_;
};

// An httplib server on 127.0.0.1 with a free port, listening until destroyed.
class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  httplib::Server& routes() { return server_; }
  // Starts accepting; set routes before.
  void start();
  int port() const { return port_; }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int hits() const { return hits_.load(); }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::atomic<int> hits_{0};
  std::thread thread_;
};

// A port on 127.0.0.1 whose backlog is full: connecting hangs until timeout.
class HangingListener {
 public:
  HangingListener();
  ~HangingListener();
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int filler_ = -1;
  int port_ = 0;
};

// Accepts one connection on 127.0.0.1, keeps the request head it received and
// answers with `response` as given.
class OneShotServer {
 public:
  explicit OneShotServer(std::string response);
  ~OneShotServer();
  int port() const { return port_; }
  // The received request head and body (wait until the exchange is over).
  std::string requestHead();
  std::string requestBody();
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1"; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::string head_;
  std::string body_;
  std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens: connecting fails at once.
int closedPort();

std::string readFile(const std::string& path);
// "HTTP/1.1 200 OK" with a JSON body, as a OneShotServer answer.
std::string jsonAnswer(const std::string& body);
std::string bytesOf(const Json& chunk);

// Runs a command through the dispatcher and waits for its answer; "<no answer>" after 15 s.
bridge::Answer dispatchAndWait(bridge::Dispatcher& dispatcher, const std::string& name,
                               const Json& args, std::shared_ptr<RecordingSink> sink);

}  // namespace kivo::test
