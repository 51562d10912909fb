// Opening a URL outside the program: the BROWSER command when set, else the
// desktop's default handler.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kivo::shell {

// The URL with every character a shell could act on (blanks, quotes, "$", "`",
// "(", ";", "&", "|", "<", "*", controls, bytes beyond ASCII...) percent-encoded.
std::string shellSafeUrl(const std::string& url);

// Splits a BROWSER value into a program and its arguments, then appends the
// shell-safe URL (or puts it in place of every "%s"). The program is started
// without a shell, but it may be one itself. Empty when the value does not parse.
std::vector<std::string> browserCommand(const std::string& browserVariable, const std::string& url);

// Answers the system's error text, or nullopt once the browser was started.
std::optional<std::string> openUrl(const std::string& url);

}  // namespace kivo::shell
