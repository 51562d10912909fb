/*
 * Looks for the module folder beside the executable, then in the installed layout, and answers it
 * only if the folder and its direct entries pass an owner and write-permission check.
 */
#include "shell/program_libraries.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace kivo::shell {

namespace fs = std::filesystem;

namespace {

bool onlyOwnerMayChange(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  const bool trustedOwner = info.st_uid == 0 || info.st_uid == ::geteuid();
  return trustedOwner && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool trustedModuleFolder(const fs::path& dir) {
  if (!onlyOwnerMayChange(dir)) return false;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    if (!onlyOwnerMayChange(entry.path())) return false;
  }
  // A folder that cannot be opened gives a loop without entries, so only the error code tells it
  // from an empty one.
  return !ec;
}

}  // namespace

std::optional<std::string> webExtensionDirectory(const std::string& executablePath) {
  const fs::path dir = fs::path(executablePath).parent_path();
  for (const fs::path& candidate :
       {dir / "web-extensions", dir / ".." / "lib" / "kivoapi-chat" / "web-extensions"}) {
    std::error_code ec;
    // The first folder that exists decides: if it fails the check, the second is not tried.
    if (fs::is_directory(candidate, ec))
      return trustedModuleFolder(candidate) ? std::optional(candidate.lexically_normal().string())
                                            : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace kivo::shell
