// The script placed in the app's top frame before the page's own scripts. It
// defines window.__KIVOAPI_HOST__ and keeps the launch key in its closure, so
// only this frame's calls carry it.
#pragma once

#include <string>

namespace kivo::shell {

// `keyJson` and `configJson` are JSON texts (a string and an object).
std::string bridgeScript(const std::string& keyJson, const std::string& configJson);

}  // namespace kivo::shell
