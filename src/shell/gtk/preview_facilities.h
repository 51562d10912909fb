// The bridge's preview operations: open a model-written page in a preview
// window, close it, and tell the page when a preview window has gone.
#pragma once

#include <memory>

#include "bridge/command.h"
#include "shell/gtk/preview_windows.h"

namespace kivo::shell {

// preview.open {html, title?} answers the preview's id; preview.close {id} answers whether a
// preview was closed. The page that opened a preview receives "preview-closed" {id} when its
// window goes, also when the user closes it.
void addPreviewFacilities(bridge::CommandTable& table, std::weak_ptr<PreviewWindows> previews);

}  // namespace kivo::shell
