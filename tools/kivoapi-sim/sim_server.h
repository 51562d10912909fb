#pragma once

#include <memory>
#include <string>
#include <thread>

#include "clock.h"
#include "sim_options.h"

namespace httplib {
class Server;
}

namespace kivoapi_sim {

struct SimContext;

// The simulator as an object: tests run it in-process, main() runs it until a signal.
class SimServer {
 public:
  explicit SimServer(SimOptions options, Clock clock = system_clock());
  ~SimServer();
  SimServer(const SimServer&) = delete;
  SimServer& operator=(const SimServer&) = delete;

  // Binds, starts serving on a background thread and returns the base URL (the site origin).
  // Throws when the address cannot be bound or the state folder cannot be read.
  std::string start();
  void stop();

  const std::string& base_url() const { return base_url_; }

 private:
  SimOptions options_;
  Clock clock_;
  std::unique_ptr<SimContext> context_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  std::string base_url_;
};

}  // namespace kivoapi_sim
