#include "file_store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <set>

#include "credentials.h"
#include "json_file.h"

namespace kivoapi_sim {

std::string iso_time(std::int64_t ms) {
  // The division drops the milliseconds, so 1500 gives "1970-01-01T00:00:01Z".
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// The two times differ in form: created_at is ISO text, expires_at a number of seconds. The id
// appears under two keys, while the owning account and the public id are left out.
nlohmann::json file_record_json(const StoredFile& file) {
  return {{"file_id", file.id},
          {"id", file.id},
          {"object", "file"},
          {"filename", file.filename},
          {"mime_type", file.mime_type},
          {"bytes", file.bytes},
          {"created_at", iso_time(file.created_at_ms)},
          {"expires_at", file.expires_at},
          {"topic_id", file.topic_id},
          {"kind", file.kind}};
}

nlohmann::json usage_json(const FileUsage& usage) {
  return {{"used_bytes", usage.used_bytes},
          {"max_bytes", usage.max_bytes},
          {"used_files", usage.used_files},
          {"percent", usage.percent},
          {"warn", usage.warn},
          {"over_quota", usage.over_quota},
          {"warn_percent", FileStore::kWarnPercent}};
}

FileStore::FileStore(std::uint64_t quota_bytes, std::int64_t ttl_seconds,
                     std::filesystem::path state_dir, Clock clock)
    : quota_bytes_(quota_bytes),
      ttl_seconds_(ttl_seconds),
      state_dir_(std::move(state_dir)),
      clock_(std::move(clock)) {
  load();
}

std::filesystem::path FileStore::blob_path(const std::string& id) const {
  return state_dir_ / "files" / id;
}

// Called only from the constructor, before another thread can reach the object, so it takes no
// lock. Fields read with at() must be present, or the exception ends construction; those read with
// value() fall back to a default.
void FileStore::load() {
  if (state_dir_.empty()) return;
  auto index = load_json_file(state_dir_ / "files.json");
  if (!index) return;
  // Restoring the counter keeps the ids of deleted files from being given out again after a
  // restart.
  next_number_ = index->value("next_number", std::uint64_t{1});
  for (const auto& item : index->value("files", nlohmann::json::array())) {
    StoredFile meta;
    meta.id = item.at("id").get<std::string>();
    meta.account_id = item.at("account_id").get<std::int64_t>();
    meta.filename = item.at("filename").get<std::string>();
    meta.mime_type = item.at("mime_type").get<std::string>();
    meta.topic_id = item.value("topic_id", "");
    meta.kind = item.value("kind", "attachment");
    meta.bytes = item.at("bytes").get<std::uint64_t>();
    meta.created_at_ms = item.at("created_at_ms").get<std::int64_t>();
    meta.expires_at = item.at("expires_at").get<std::int64_t>();
    meta.public_id = item.value("public_id", "");
    auto data = load_bytes_file(blob_path(meta.id));
    if (!data) continue;  // a lost blob is a lost file, not a broken store
    files_[meta.id] = Entry{meta, std::move(*data)};
  }
}

// Writes the whole index anew each time. The keys must match those load() reads. A file whose blob
// was missing at load is not in the map, so its record disappears with the next save.
void FileStore::save_index_locked() const {
  if (state_dir_.empty()) return;
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [id, entry] : files_) {
    const auto& m = entry.meta;
    list.push_back({{"id", m.id},
                    {"account_id", m.account_id},
                    {"filename", m.filename},
                    {"mime_type", m.mime_type},
                    {"topic_id", m.topic_id},
                    {"kind", m.kind},
                    {"bytes", m.bytes},
                    {"created_at_ms", m.created_at_ms},
                    {"expires_at", m.expires_at},
                    {"public_id", m.public_id}});
  }
  save_json_file(state_dir_ / "files.json", {{"next_number", next_number_}, {"files", list}});
}

// Leaves the index unsaved, so that callers deleting several files can write it once at the end.
// The iterator is invalid afterwards, which is why loops fetch the next one first.
void FileStore::erase_locked(std::map<std::string, Entry>::iterator it) {
  if (!state_dir_.empty()) {
    std::error_code ignored;
    // The error_code overload reports a failed delete without throwing, so the entry still leaves
    // the map.
    std::filesystem::remove(blob_path(it->first), ignored);
  }
  files_.erase(it);
}

void FileStore::drop_expired_locked() {
  // The clock gives milliseconds and expires_at is in seconds. A file expiring at 1000 is kept at
  // 999999 ms and dropped at 1000000 ms.
  std::int64_t now_seconds = clock_() / 1000;
  bool changed = false;
  for (auto it = files_.begin(); it != files_.end();) {
    auto next = std::next(it);
    if (it->second.meta.expires_at <= now_seconds) {
      erase_locked(it);
      changed = true;
    }
    it = next;
  }
  // This runs on plain reads too, so the index is written only if something was dropped.
  if (changed) save_index_locked();
}

FileUsage FileStore::usage_locked(std::int64_t account_id) const {
  FileUsage usage;
  usage.max_bytes = quota_bytes_;
  for (const auto& [id, entry] : files_) {
    if (entry.meta.account_id != account_id) continue;
    usage.used_bytes += entry.meta.bytes;
    ++usage.used_files;
  }
  // Rounds to one decimal: 1234 of 5000 bytes gives 246.8, rounded to 247, then 24.7. The warning
  // uses the rounded figure, so 7995 of 10000 bytes counts as 80.0 and warns.
  usage.percent = std::round(static_cast<double>(usage.used_bytes) * 1000.0 /
                             static_cast<double>(quota_bytes_)) /
                  10.0;
  usage.warn = usage.percent >= kWarnPercent;
  // A store filled to the last byte is not over quota. add() refuses to go beyond it, but load()
  // doesn't check, so reopening a folder with a smaller quota can set this.
  usage.over_quota = usage.used_bytes > quota_bytes_;
  return usage;
}

std::variant<StoredFile, StoreError> FileStore::add(std::int64_t account_id,
                                                    const std::string& filename,
                                                    const std::string& mime_type,
                                                    const std::string& topic_id,
                                                    const std::string& kind, std::string data,
                                                    bool publicly_readable) {
  if (data.empty()) return StoreError{400, "the file is empty"};
  if (data.size() > kMaxFileBytes) {
    return StoreError{413, "file too large (limit " + std::to_string(kMaxFileBytes) + " bytes)"};
  }
  std::lock_guard lock(mutex_);
  drop_expired_locked();
  FileUsage usage = usage_locked(account_id);
  bool refused = quota_checked_before_ ? usage.used_bytes >= quota_bytes_
                                       : usage.used_bytes + data.size() > quota_bytes_;
  if (refused) {
    return StoreError{413, "storage quota exceeded: " + std::to_string(usage.used_bytes) + " of " +
                               std::to_string(quota_bytes_) + " bytes used"};
  }
  char id[32];
  std::snprintf(id, sizeof id, "file-%06llu", static_cast<unsigned long long>(next_number_++));
  StoredFile meta;
  meta.id = id;
  meta.account_id = account_id;
  meta.filename = filename.empty() ? "upload.bin" : filename;
  meta.mime_type = mime_type.empty() ? "application/octet-stream" : mime_type;
  meta.topic_id = topic_id;
  meta.kind = kind;
  meta.bytes = data.size();
  meta.created_at_ms = clock_();
  meta.expires_at = meta.created_at_ms / 1000 + ttl_seconds_;
  if (publicly_readable) meta.public_id = random_hex(16);
  if (!state_dir_.empty()) save_bytes_file(blob_path(meta.id), data);
  files_[meta.id] = Entry{meta, std::move(data)};
  save_index_locked();
  return meta;
}

FileUsage FileStore::usage(std::int64_t account_id) {
  std::lock_guard lock(mutex_);
  drop_expired_locked();
  return usage_locked(account_id);
}

std::vector<StoredFile> FileStore::list(std::int64_t account_id) {
  std::lock_guard lock(mutex_);
  drop_expired_locked();
  std::vector<StoredFile> out;
  for (const auto& [id, entry] : files_) {
    if (entry.meta.account_id == account_id) out.push_back(entry.meta);
  }
  // Ids grow with every upload, so the reverse id order is newest first.
  std::sort(out.begin(), out.end(),
            [](const StoredFile& a, const StoredFile& b) { return a.id > b.id; });
  return out;
}

// list() locks the mutex itself, so it must not be held here. Reversing gives oldest first, and
// resize then cuts the newer ones; a limit of 0 gives an empty list.
std::vector<StoredFile> FileStore::oldest(std::int64_t account_id, size_t limit) {
  std::vector<StoredFile> files = list(account_id);
  std::reverse(files.begin(), files.end());
  if (files.size() > limit) files.resize(limit);
  return files;
}

std::optional<std::pair<StoredFile, std::string>> FileStore::read(std::int64_t account_id,
                                                                  const std::string& id) {
  std::lock_guard lock(mutex_);
  drop_expired_locked();
  auto it = files_.find(id);
  // Another account's file gives the same answer as an unknown id, so a caller can't tell that it
  // exists.
  if (it == files_.end() || it->second.meta.account_id != account_id) return std::nullopt;
  // Metadata and contents are copied, so the result stays valid after the lock is released and the
  // file is deleted.
  return std::make_pair(it->second.meta, it->second.data);
}

std::optional<std::pair<StoredFile, std::string>> FileStore::read_public(
    const std::string& public_id) {
  // Files without public access have an empty public_id, so an empty argument would otherwise
  // match the first of them.
  if (public_id.empty()) return std::nullopt;
  std::lock_guard lock(mutex_);
  drop_expired_locked();
  for (const auto& [id, entry] : files_) {
    if (entry.meta.public_id == public_id) return std::make_pair(entry.meta, entry.data);
  }
  return std::nullopt;
}

bool FileStore::remove(std::int64_t account_id, const std::string& id) {
  std::lock_guard lock(mutex_);
  auto it = files_.find(id);
  if (it == files_.end() || it->second.meta.account_id != account_id) return false;
  erase_locked(it);
  save_index_locked();
  return true;
}

std::uint64_t FileStore::attach_topic(std::int64_t account_id, const std::string& topic_id,
                                      const std::vector<std::string>& ids) {
  std::lock_guard lock(mutex_);
  drop_expired_locked();
  std::uint64_t updated = 0;
  // The set removes duplicates, so an id given twice is counted once. Unknown ids and those of
  // other accounts are skipped.
  for (const auto& id : std::set<std::string>(ids.begin(), ids.end())) {
    auto it = files_.find(id);
    if (it == files_.end() || it->second.meta.account_id != account_id) continue;
    it->second.meta.topic_id = topic_id;
    ++updated;
  }
  save_index_locked();
  return updated;
}

// Deletes the account's files that are not in keep_ids, so an empty list deletes all of them. Ids
// in the list that match no file have no effect, and other accounts are untouched.
SyncOutcome FileStore::keep_only(std::int64_t account_id,
                                 const std::vector<std::string>& keep_ids) {
  std::set<std::string> keep(keep_ids.begin(), keep_ids.end());
  std::lock_guard lock(mutex_);
  drop_expired_locked();
  SyncOutcome outcome;
  for (auto it = files_.begin(); it != files_.end();) {
    auto next = std::next(it);
    if (it->second.meta.account_id == account_id && !keep.count(it->first)) {
      ++outcome.deleted;
      outcome.bytes_freed += it->second.meta.bytes;
      erase_locked(it);
    }
    it = next;
  }
  save_index_locked();
  return outcome;
}

}  // namespace kivoapi_sim
