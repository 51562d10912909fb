// The built-in operations the page reaches through the bridge besides
// commands: save dialog, file writing and reading, HTTP, clipboard.
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "bridge/command.h"
#include "shell/file_access.h"

namespace kivo::shell {

// `window` parents the dialogs; `files` decides which paths may be touched.
std::shared_ptr<bridge::CommandTable> makeHostFacilities(GtkWindow* window,
                                                         std::shared_ptr<FileAccess> files);

}  // namespace kivo::shell
