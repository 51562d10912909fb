// Where the main window and the HTML preview windows may go. The web view tells
// neither which frame asked nor who clicked, so these rules hold for every frame;
// external pages open only through the top frame's keyed bridge.
#pragma once

#include <string_view>

namespace kivo::shell {

enum class Navigation { kUse, kIgnore };

// The app's own window: its documents, inline documents for frames inside the
// page, nothing else. A web link never navigates the view and never opens the
// system browser from here.
Navigation mainViewNavigation(std::string_view uri, bool newWindow);

// A preview window: frames inside the preview may load web and inline
// documents (the window itself refuses any top-level document after its
// first); other schemes and new windows go nowhere.
Navigation previewNavigation(std::string_view uri, bool newWindow);

bool isAppUrl(std::string_view uri);
bool isWebUrl(std::string_view uri);

}  // namespace kivo::shell
