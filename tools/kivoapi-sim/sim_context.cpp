#include "sim_context.h"

#include <filesystem>

namespace kivoapi_sim {
namespace {

// An empty path stands for no state folder, so nothing is kept on disk.
std::filesystem::path state_path(const SimOptions& options, const char* name) {
  return options.state_dir.empty() ? std::filesystem::path()
                                   : std::filesystem::path(options.state_dir) / name;
}

}  // namespace

SimContext::SimContext(SimOptions opts, Clock time)
    : options(std::move(opts)),
      clock(std::move(time)),
      accounts(options.initial_balance_micros, state_path(options, "accounts.json")),
      device_auth(clock),
      files(options.file_quota_bytes, options.file_ttl_days * 86400LL,
            options.state_dir.empty() ? std::filesystem::path()
                                      : std::filesystem::path(options.state_dir),
            clock),
      webdav(options.webdav_users),
      upstash(options.upstash_tokens) {
  files.check_quota_before_upload(options.file_quota_checked_before_upload);
}

}  // namespace kivoapi_sim
