/*
 * Decides which paths may be read or written and does the file access itself. Writing needs the
 * exact path to have been recorded by allowWrite; reading needs the real path to lie below a root
 * fixed at construction. writeFile and readFile run the matching check before they open anything.
 * The mutex guards the writable set only, since the roots do not change after the constructor.
 */
#include "shell/file_access.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace kivo::shell {

namespace {

// Folds "." and ".." by text alone, so it also works for a file that does not exist yet:
// "/home/u/a/../b.txt" becomes "/home/u/b.txt". Links are not resolved.
std::string normalized(const std::string& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  return (ec ? fs::path(path) : absolute).lexically_normal().string();
}

}  // namespace

FileAccess::FileAccess(std::vector<std::string> readRoots) {
  for (const auto& root : readRoots) {
    std::error_code ec;
    // A root that cannot be resolved, such as a missing folder, is dropped and grants nothing.
    fs::path canonical = fs::canonical(root, ec);
    if (!ec) readRoots_.push_back(canonical.string());
  }
}

void FileAccess::allowWrite(const std::string& path) {
  std::lock_guard lock(mutex_);
  writable_.insert(normalized(path));
}

std::optional<std::string> FileAccess::checkWrite(const std::string& path) const {
  if (path.empty()) return "no file path given";
  std::lock_guard lock(mutex_);
  if (!writable_.count(normalized(path)))
    return "writing " + path + " is not allowed: choose the file in a save dialog first";
  return std::nullopt;
}

bool FileAccess::isChosenFolder(const std::string& folder) const {
  std::error_code ec;
  // weakly_canonical accepts a tail that does not exist, so a folder still to be created can
  // match.
  fs::path resolved = fs::weakly_canonical(folder, ec);
  if (ec || !resolved.is_absolute()) return false;
  std::lock_guard lock(mutex_);
  for (const auto& path : writable_) {
    fs::path chosen = fs::weakly_canonical(fs::path(path).parent_path(), ec);
    if (ec) continue;
    // Compares whole path components: chosen /home/u/docs matches /home/u/docs/x but not
    // /home/u/docs2.
    auto [chosenEnd, at] =
        std::mismatch(chosen.begin(), chosen.end(), resolved.begin(), resolved.end());
    if (chosenEnd == chosen.end()) return true;
  }
  return false;
}

std::optional<std::string> FileAccess::checkRead(const std::string& path) const {
  std::error_code ec;
  fs::path canonical = fs::canonical(path, ec);
  if (ec) return "cannot read " + path + ": " + ec.message();
  const std::string resolved = canonical.string();
  for (const auto& root : readRoots_) {
    // The separator is required: with root /opt/app/resources, /opt/app/resources/a.ttf passes,
    // while /opt/app/resources2/a.ttf and the root itself do not.
    if (resolved.size() > root.size() && resolved.compare(0, root.size(), root) == 0 &&
        resolved[root.size()] == '/')
      return std::nullopt;
  }
  return "reading " + path + " is not allowed: only the program's resource files can be read";
}

std::optional<std::string> FileAccess::writeFile(const std::string& path,
                                                 const std::string& bytes) const {
  if (auto error = checkWrite(path)) return error;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return "cannot open " + path + " for writing";
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a full disk shows up in the check below.
  out.close();
  if (!out) return "cannot write " + path;
  return std::nullopt;
}

std::optional<std::string> FileAccess::readFile(const std::string& path, std::string& bytes) const {
  if (auto error = checkRead(path)) return error;
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open " + path;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  bytes = buffer.str();
  return std::nullopt;
}

std::vector<std::string> defaultReadRoots(const std::string& executablePath) {
  fs::path dir = fs::path(executablePath).parent_path();
  std::vector<std::string> roots;
  for (const fs::path& candidate : {dir / "resources", dir / ".." / "share" / "kivoapi-chat"}) {
    std::error_code ec;
    if (fs::is_directory(candidate, ec)) roots.push_back(candidate.string());
  }
  return roots;
}

}  // namespace kivo::shell
