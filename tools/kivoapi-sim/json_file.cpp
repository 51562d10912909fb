/*
 * Loads and saves whole files, raw or as JSON; the JSON functions are thin layers over the byte
 * ones, so both kinds of save go through the same temporary file and rename.
 */
#include "json_file.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kivoapi_sim {

std::optional<std::string> load_bytes_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

void save_bytes_file(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here makes a full disk show up before the rename, so the old file stays in place.
    // The end of the block then closes the stream ahead of the rename.
    out.flush();
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, path);
}

std::optional<nlohmann::json> load_json_file(const std::filesystem::path& path) {
  auto text = load_bytes_file(path);
  if (!text) return std::nullopt;
  try {
    // An empty file counts as damaged too, since empty text is not valid JSON.
    return nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& error) {
    throw std::runtime_error("damaged state file " + path.string() + ": " + error.what());
  }
}

void save_json_file(const std::filesystem::path& path, const nlohmann::json& document) {
  save_bytes_file(path, document.dump(2));
}

}  // namespace kivoapi_sim
