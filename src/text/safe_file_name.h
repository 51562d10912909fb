// Download names come from the service: keep only a bare file name that
// cannot leave the chosen folder or upset the file system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kivo {

// The part after the last "/" or "\", trimmed, with NUL, '"', '*', ':', '<',
// '>', '?' and '|' replaced by '_'; "download.bin" when nothing is left.
std::string safeFileName(std::string_view fileName);

// Downloads/ in USERPROFILE, else in HOME, when that folder exists; else the
// temporary-files folder.
std::filesystem::path defaultDownloadDir();

}  // namespace kivo
