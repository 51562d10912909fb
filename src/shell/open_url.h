// Opening a URL outside the program: the BROWSER command when set, else the
// desktop's default handler.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kivo::shell {

// Splits a BROWSER value into a program and its arguments, then appends the
// URL (or replaces a "%s" in an argument). Never goes through a shell, so the
// URL cannot add commands. Empty when the value does not parse.
std::vector<std::string> browserCommand(const std::string& browserVariable, const std::string& url);

// Answers the system's error text, or nullopt once the browser was started.
std::optional<std::string> openUrl(const std::string& url);

}  // namespace kivo::shell
