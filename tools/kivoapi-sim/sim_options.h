#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kivoapi_sim {

struct WebDavCredential {
  std::string user;
  std::string password;
};

struct SimOptions {
  int port = 0;
  std::string bind_address = "127.0.0.1";
  std::string state_dir;  // empty: everything stays in memory
  int latency_ms = 15;
  // Origin written into links (verification pages, image URLs, download links); empty means
  // the address the server is listening on.
  std::string public_origin;
  std::vector<std::string> dev_tokens;
  std::string update_version = "2.16.11";
  std::int64_t initial_balance_micros = 5'000'000;
  std::uint64_t file_quota_bytes = 50ull * 1024 * 1024;
  // When true an upload is refused only once the account is at its quota, so the upload that
  // crosses it is taken and the account shows as over quota; otherwise every upload must fit.
  bool file_quota_checked_before_upload = false;
  // Added to the system time: a service whose clock is off, or files that look made long ago.
  std::int64_t clock_offset_ms = 0;
  int file_ttl_days = 30;
  std::vector<WebDavCredential> webdav_users;
  std::vector<std::string> upstash_tokens;
  std::string upstream_url;
  std::string upstream_key_env = "KIVOAPI_SIM_UPSTREAM_KEY";
  std::string upstream_model;
  bool show_help = false;
};

struct ParsedOptions {
  std::optional<SimOptions> options;
  std::string error;  // set when options is empty
};

ParsedOptions parse_options(const std::vector<std::string>& args);

// The --help text: flags, every endpoint and every chat scenario.
std::string help_text();

}  // namespace kivoapi_sim
