#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "account_store.h"
#include "clock.h"
#include "device_auth.h"
#include "file_store.h"
#include "sim_options.h"
#include "upstash_store.h"
#include "webdav_store.h"

namespace kivoapi_sim {

// Everything the route handlers share. Each store guards itself.
struct SimContext {
  SimContext(SimOptions opts, Clock time);

  SimOptions options;
  Clock clock;
  std::string origin;      // site origin used in links; the API is origin + "/v1"
  std::string listen_url;  // where the server actually listens
  AccountStore accounts;
  DeviceAuthorizations device_auth;
  FileStore files;
  WebDavStore webdav;
  UpstashStore upstash;
  std::string upstream_key;  // read once from the environment at start
  std::atomic<std::uint64_t> sequence{0};
  // Set when the server shuts down, so that streams still being written end at once.
  std::atomic<bool> stopping{false};

  std::uint64_t next_sequence() { return ++sequence; }
  std::int64_t now_seconds() const { return clock() / 1000; }
};

}  // namespace kivoapi_sim
