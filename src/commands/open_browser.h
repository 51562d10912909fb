// Opening web links in the user's browser: only http and https ever leave
// the program this way.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kivo {

// Asks the system to open a URL in the default browser; answers the
// system's error text, or nullopt once the browser was asked.
using UrlOpener = std::function<std::optional<std::string>(const std::string& url)>;

// Checks the scheme (letter case ignored) and hands `url` unchanged to
// `openUrl`; answers the error text for the page, or nullopt.
std::optional<std::string> openInBrowser(const UrlOpener& openUrl, const std::string& url);

}  // namespace kivo
