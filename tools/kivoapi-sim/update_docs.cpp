/*
 * Produces the two JSON documents that announce a release, both taking their links from
 * installer_url so that they agree for the same version and origin.
 */
#include "update_docs.h"

namespace kivoapi_sim {
namespace {

// Version 2.17.0 with arch x64 gives /download/KivoAPI_2.17.0_x64-setup.exe below the origin,
// which must come without a trailing slash.
std::string installer_url(const std::string& origin, const std::string& version,
                          const std::string& arch) {
  return origin + "/download/KivoAPI_" + version + "_" + arch + "-setup.exe";
}

}  // namespace

nlohmann::json update_manifest(const std::string& version, const std::string& origin,
                               const std::string& pub_date) {
  return {{"version", version},
          {"notes", "KivoAPI Chat " + version + " (announced by the simulator)"},
          {"pub_date", pub_date},
          {"platforms",
           {{"windows-x86_64", {{"url", installer_url(origin, version, "x64")}}},
            {"windows-aarch64", {{"url", installer_url(origin, version, "arm64")}}}}}};
}

nlohmann::json download_links(const std::string& version, const std::string& origin) {
  return {{"version", version},
          {"x64", installer_url(origin, version, "x64")},
          {"arm64", installer_url(origin, version, "arm64")}};
}

}  // namespace kivoapi_sim
