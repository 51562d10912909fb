#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace kivoapi_sim {

// The update manifest: the announced version, release notes, date and per-platform packages.
nlohmann::json update_manifest(const std::string& version, const std::string& origin,
                               const std::string& pub_date);

// The installer links the settings screen offers: {x64, arm64}.
nlohmann::json download_links(const std::string& version, const std::string& origin);

}  // namespace kivoapi_sim
