// What the page may touch on disk: it writes only files the user chose in a
// save dialog during this run, and reads only below the program's resource
// folders (fonts for documents).
#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kivo::shell {

class FileAccess {
 public:
  explicit FileAccess(std::vector<std::string> readRoots);

  // Records a path the user picked in a save dialog.
  void allowWrite(const std::string& path);

  // Error text, or nullopt when `path` may be written.
  std::optional<std::string> checkWrite(const std::string& path) const;
  // Whether `folder` is, or lies below, the folder of a path the user picked in
  // a save dialog: the user chose that place for files of this program.
  bool isChosenFolder(const std::string& folder) const;
  // Error text, or nullopt when `path` may be read (after resolving links and "..").
  std::optional<std::string> checkRead(const std::string& path) const;

  std::optional<std::string> writeFile(const std::string& path, const std::string& bytes) const;
  // Bytes of the file, or the error text.
  std::optional<std::string> readFile(const std::string& path, std::string& bytes) const;

 private:
  std::vector<std::string> readRoots_;  // canonical, without trailing "/"
  mutable std::mutex mutex_;
  std::set<std::string> writable_;
};

// Folders whose files the page may read: "resources" beside the executable and
// "../share/kivoapi-chat" above it, those that exist.
std::vector<std::string> defaultReadRoots(const std::string& executablePath);

}  // namespace kivo::shell
