/*
 * Fetches one file from the service and writes it to a local folder, answering with the name,
 * type, path and size. downloadFile settles the base URL, the file id and the target folder before
 * sending anything, so a forbidden folder costs no request. The callback carries the already
 * resolved folder rather than the page's text, and passes the body to saveDownload only after the
 * status and the read have been checked. The whole body is held in memory until it is written.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "commands/files.h"
#include "text/safe_file_name.h"
#include "text/service_text.h"

namespace kivo {

using bridge::Call;
using bridge::Json;
using namespace std::chrono_literals;

namespace {

// Accepts tab and the bytes 0x20 to 0x7e, so "text/plain; charset=utf-8" passes and a value with
// any non-ASCII byte fails. An empty value passes too.
bool isPlainHeaderText(const std::string& value) {
  for (char c : value) {
    auto byte = static_cast<unsigned char>(c);
    if (byte != '\t' && (byte < 0x20 || byte > 0x7e)) return false;
  }
  return true;
}

std::string mimeTypeOf(const net::WholeResponse& response) {
  auto value = response.header("content-type");
  if (!value || !isPlainHeaderText(*value)) return "application/octet-stream";
  return *value;
}

// Compares whole path components, not characters: "/home/u/Downloads2" is not within
// "/home/u/Downloads", although the text starts the same. A folder ending in a separator has an
// empty last component, which the second condition tolerates. Both paths must be resolved
// beforehand.
bool isWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto [folderEnd, pathAt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return folderEnd == folder.end() || (std::next(folderEnd) == folder.end() && folderEnd->empty());
}

// The folder to write into, links and ".." resolved, or nullopt when it is neither the user's
// download folder (or below it) nor a folder the user chose: the page must not be able to drop
// files anywhere the user can write.
std::optional<std::filesystem::path> allowedFolder(const ServiceContext& context,
                                                   const std::string& targetDir) {
  std::filesystem::path folder =
      targetDir.empty() ? defaultDownloadDir() : std::filesystem::path(targetDir);
  // A relative path would depend on the process's working directory, so it is refused.
  if (!folder.is_absolute()) return std::nullopt;
  std::error_code error;
  // weakly_canonical accepts a path whose tail does not exist yet, so a new subfolder can be
  // checked before saveDownload creates it. Without resolving, "Downloads/../x" would pass as
  // lying below Downloads.
  std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
  if (error) return std::nullopt;
  std::filesystem::path downloads = std::filesystem::weakly_canonical(defaultDownloadDir(), error);
  // If the download folder itself cannot be resolved, only the chosen-folder check can still allow
  // the target.
  if (!error && isWithin(resolved, downloads)) return resolved;
  if (context.isChosenFolder && context.isChosenFolder(resolved)) return resolved;
  return std::nullopt;
}

// Writes the downloaded bytes and answers the call.
void saveDownload(const Call& call, const std::filesystem::path& folder, const std::string& body,
                  const std::string& mimeType) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    rejectWith(call, "khong tao duoc thu muc: " + error.message());
    return;
  }
  std::string name = safeFileName(call.str("filename"));
  std::filesystem::path path = folder / name;
  // An existing file of the same name is replaced.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file.write(body.data(), static_cast<std::streamsize>(body.size()));
  // Closing flushes buffered bytes, so a full disk may show up only here; the stream is therefore
  // tested again before success is reported.
  if (file) file.close();
  if (!file) {
    rejectWith(call, std::string("khong ghi duoc file: ") + std::strerror(errno));
    return;
  }
  call.resolve(Json{{"filename", name},
                    {"mime_type", mimeType},
                    {"path", path.string()},
                    {"bytes", static_cast<std::uint64_t>(body.size())}});
}

}  // namespace

void downloadFile(const ServiceContext& context, const Call& call) {
  auto base = checkBaseUrl(call.str("baseUrl"));
  if (!base) {
    call.reject("base_url phai la http/https");
    return;
  }
  std::string fileId = trimmed(call.str("fileId"));
  if (fileId.empty()) {
    call.reject("Thieu file_id");
    return;
  }
  std::string targetDir = trimmed(call.str("targetDir"));
  auto folder = allowedFolder(context, targetDir);
  if (!folder) {
    rejectWith(call, "khong duoc ghi vao thu muc: " + targetDir +
                         " (chi thu muc Downloads hoac thu muc da chon)");
    return;
  }
  auto request = serviceRequest(context, "GET", *base + "/files/" + pathSegment(fileId),
                                call.str("authorization"), 120s);
  exchangeRaw(context, call, std::move(request),
              "khong tai duoc file: ", [call, folder = *folder](net::WholeResponse& response) {
                // exchangeRaw leaves the status and a broken read to this handler. Both are
                // settled before writing, so neither an error reply nor a cut-off body is saved as
                // the file.
                if (!isSuccess(response.status)) {
                  rejectWith(call, "Tai file that bai: HTTP " + std::to_string(response.status));
                  return;
                }
                if (response.readError) {
                  rejectWith(call, "khong doc duoc noi dung file: " + *response.readError);
                  return;
                }
                saveDownload(call, folder, response.body, mimeTypeOf(response));
              });
}

}  // namespace kivo
