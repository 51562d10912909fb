#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

namespace kivoapi_sim {

// Reads a state document; a missing file gives nothing, a damaged one throws so that the
// simulator refuses to start instead of silently dropping saved accounts.
std::optional<nlohmann::json> load_json_file(const std::filesystem::path& path);

// Writes through a temporary file and a rename, so a crash never leaves half a document.
void save_json_file(const std::filesystem::path& path, const nlohmann::json& document);

void save_bytes_file(const std::filesystem::path& path, const std::string& bytes);
std::optional<std::string> load_bytes_file(const std::filesystem::path& path);

}  // namespace kivoapi_sim
