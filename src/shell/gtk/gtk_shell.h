// The WebKitGTK window shell: main window, web view on the app origin, bridge,
// window placement, WebDriver automation and the screenshot mode.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "bridge/command.h"
#include "host_options.h"
#include "shell/file_access.h"

namespace kivo::shell {

struct ShellSetup {
  HostOptions options;
  std::shared_ptr<bridge::CommandTable> commands;  // the window-state commands are added here
  std::string pageConfigJson;                      // window.__KIVOAPI_HOST__.config
  std::string executablePath;
  std::shared_ptr<FileAccess> files;  // what the page may read and write; shared with commands
  int instanceSocket = -1;  // where later starts on the same data folder ask for the window
};

struct ShellError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Runs until the main window closes and answers the process's exit status.
// Throws ShellError when the shell cannot start.
int runGtkShell(ShellSetup setup);

}  // namespace kivo::shell
