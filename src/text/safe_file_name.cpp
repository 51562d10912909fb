/*
 * Reduces a given name to a bare file name and picks a folder for downloads, each with a fallback
 * when the input is unusable.
 */
#include "text/safe_file_name.h"

#include <cstdlib>
#include <cstring>
#include <system_error>

#include "text/service_text.h"

namespace kivo {

std::string safeFileName(std::string_view fileName) {
  auto slash = fileName.find_last_of("/\\");
  // Both separators count on every platform: "../a\\b?.txt" becomes "b?.txt" here and "b_.txt"
  // after the replacement below.
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  std::string name = trimmed(fileName);
  for (char& c : name) {
    if (c == '\0' || std::strchr("\"*:<>?|", c)) c = '_';
  }
  name = trimmed(name);
  // "." and ".." name folders, not files: writing there could not create a file.
  if (name.empty() || name == "." || name == "..") return "download.bin";
  return name;
}

std::filesystem::path defaultDownloadDir() {
  std::error_code ignored;
  for (const char* variable : {"USERPROFILE", "HOME"}) {
    const char* value = std::getenv(variable);
    // The error_code overload answers false for a missing folder instead of throwing. Only the
    // parent is tested; Downloads itself may not exist yet.
    if (value && *value && std::filesystem::is_directory(value, ignored))
      return std::filesystem::path(value) / "Downloads";
  }
  return std::filesystem::temp_directory_path(ignored);
}

}  // namespace kivo
