// The program's command table: the service commands the page invokes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "bridge/command.h"
#include "commands/open_browser.h"
#include "commands/service_exchange.h"
#include "service_config.h"

namespace kivo {

// Adds the twelve commands (stream_fetch, device_login, open_browser, the
// file commands, upload_file, edit_image) with their argument schemas.
// `isChosenFolder` names the folders, besides the download folder, that
// download_file may write into.
void registerServiceCommands(bridge::CommandTable& table, const ServiceConfig& config,
                             UrlOpener openUrl, ChosenFolderCheck isChosenFolder);

// The twelve argument schemas, keys in the order the bridge decodes them.
const std::vector<std::pair<std::string, std::vector<bridge::ArgSpec>>>& commandSchemas();

}  // namespace kivo
