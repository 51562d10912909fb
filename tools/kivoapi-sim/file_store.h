#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "clock.h"

namespace kivoapi_sim {

struct StoredFile {
  std::string id;
  std::int64_t account_id = 0;
  std::string filename;
  std::string mime_type;
  std::string topic_id;
  std::string kind;  // "attachment" or "artifact"
  std::uint64_t bytes = 0;
  // In milliseconds, unlike expires_at; add() divides by 1000 before adding the lifetime.
  std::int64_t created_at_ms = 0;
  std::int64_t expires_at = 0;  // seconds since the epoch
  std::string public_id;        // set for files that may be fetched without a token
};

struct FileUsage {
  std::uint64_t used_bytes = 0;
  std::uint64_t max_bytes = 0;
  std::uint64_t used_files = 0;
  // From 0 upwards with one decimal; can exceed 100 when over_quota is set.
  double percent = 0;
  bool warn = false;
  bool over_quota = false;
};

// The status follows HTTP: 400 for an empty file, 413 for one that is too large or would break the
// quota.
struct StoreError {
  int status = 400;
  std::string message;
};

struct SyncOutcome {
  std::uint64_t deleted = 0;
  std::uint64_t bytes_freed = 0;
};

// The service's file storage: per-account quota, topics, expiry, optional persistence.
class FileStore {
 public:
  static constexpr double kWarnPercent = 80.0;
  // 25 MiB, that is 26214400 bytes; a file of exactly this size is accepted.
  static constexpr std::uint64_t kMaxFileBytes = 25ull * 1024 * 1024;

  // An empty state_dir keeps everything in memory only.
  FileStore(std::uint64_t quota_bytes, std::int64_t ttl_seconds, std::filesystem::path state_dir,
            Clock clock);

  // Refuse uploads only once the account has reached its quota (see SimOptions).
  void check_quota_before_upload(bool before) { quota_checked_before_ = before; }

  std::variant<StoredFile, StoreError> add(std::int64_t account_id, const std::string& filename,
                                           const std::string& mime_type,
                                           const std::string& topic_id, const std::string& kind,
                                           std::string data, bool publicly_readable = false);

  FileUsage usage(std::int64_t account_id);
  std::vector<StoredFile> list(std::int64_t account_id);  // newest first
  std::vector<StoredFile> oldest(std::int64_t account_id, size_t limit);

  std::optional<std::pair<StoredFile, std::string>> read(std::int64_t account_id,
                                                         const std::string& id);
  // Takes no account: knowing the public id is enough to read the file.
  std::optional<std::pair<StoredFile, std::string>> read_public(const std::string& public_id);
  bool remove(std::int64_t account_id, const std::string& id);
  // Returns how many of the account's files were matched, including those that already had this
  // topic.
  std::uint64_t attach_topic(std::int64_t account_id, const std::string& topic_id,
                             const std::vector<std::string>& ids);
  SyncOutcome keep_only(std::int64_t account_id, const std::vector<std::string>& keep_ids);

 private:
  struct Entry {
    StoredFile meta;
    std::string data;
  };
  void load();
  void save_index_locked() const;
  void drop_expired_locked();
  void erase_locked(std::map<std::string, Entry>::iterator it);
  FileUsage usage_locked(std::int64_t account_id) const;
  std::filesystem::path blob_path(const std::string& id) const;

  std::uint64_t quota_bytes_;
  bool quota_checked_before_ = false;
  std::int64_t ttl_seconds_;
  std::filesystem::path state_dir_;
  Clock clock_;
  std::mutex mutex_;
  // Keyed by file id across all accounts, so methods given an id must also compare the owner.
  std::map<std::string, Entry> files_;
  std::uint64_t next_number_ = 1;
};

nlohmann::json file_record_json(const StoredFile& file);
nlohmann::json usage_json(const FileUsage& usage);
// ISO 8601 UTC text of a time in milliseconds, e.g. "2026-12-14T14:40:23Z".
std::string iso_time(std::int64_t ms);

}  // namespace kivoapi_sim
