#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "local_response.h"

namespace kivoapi_sim {

// An in-memory stand-in for an Upstash Redis REST endpoint: "get/KEY", "set/KEY" (value in the
// body) or "set/KEY/VALUE", "del/KEY"; answers {"result": ...}; Bearer token authentication.
class UpstashStore {
 public:
  explicit UpstashStore(std::vector<std::string> tokens);

  bool enabled() const { return !tokens_.empty(); }

  // `command_path` is the decoded path below the endpoint, e.g. "/get/backup-chunk-count/".
  LocalResponse handle(const std::string& command_path, const std::string& authorization,
                       const std::string& body);

 private:
  std::vector<std::string> tokens_;
  std::mutex mutex_;
  std::map<std::string, std::string> values_;
};

}  // namespace kivoapi_sim
