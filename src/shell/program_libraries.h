// Where the program's own libraries lie beside it: next to the executable in a build tree,
// in its library folder once installed.
#pragma once

#include <optional>
#include <string>

namespace kivo::shell {

// The folder of the modules the web process loads into the page's process, when there is one
// that only its owner (the user or root) can change: WebKit loads every library in it, so a
// folder or module others may write would let them run code inside the page.
std::optional<std::string> webExtensionDirectory(const std::string& executablePath);

}  // namespace kivo::shell
