// KivoAPI Chat: the desktop host. Reads the command line, builds the command
// table and hands both to the window shell.
#include <curl/curl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "commands/command_table.h"
#include "host_options.h"
#include "service_config.h"
#include "shell/file_access.h"
#include "shell/gtk/gtk_shell.h"
#include "shell/open_url.h"
#include "shell/single_instance.h"

namespace {

std::string executablePath(const char* argv0) {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0) return argv0;
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::string machineArch() {
  struct utsname name {};
  if (::uname(&name) != 0) return "unknown";
  return name.machine;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Holds the data folder for this process, or hands the start to the program already using it.
// A screenshot run holds the folder too (its page opens the same storage) but never shows
// another program's window instead of writing the picture it was asked for.
std::optional<int> claimDataFolder(const kivo::HostOptions& options,
                                   std::unique_ptr<kivo::shell::InstanceLock>& lock) {
  using Outcome = kivo::shell::InstanceClaim::Outcome;
  if (auto error = kivo::ensurePrivateDirectory(options.dataDir); !error.empty()) {
    std::cerr << "kivoapi-chat: " << error << '\n';
    return 1;
  }
  std::string startupId = environment("DESKTOP_STARTUP_ID");
  if (startupId.empty()) startupId = environment("XDG_ACTIVATION_TOKEN");
  const bool screenshot = options.screenshotPath.has_value();
  auto claim = kivo::shell::claimInstance({.dataDir = options.dataDir,
                                           .runtimeDir = environment("XDG_RUNTIME_DIR"),
                                           .startupId = startupId,
                                           .listen = !screenshot,
                                           .askToPresent = !screenshot});
  switch (claim.outcome) {
    case Outcome::kFirst:
      if (!claim.error.empty()) std::cerr << "kivoapi-chat: " << claim.error << '\n';
      lock = std::move(claim.lock);
      return std::nullopt;
    case Outcome::kPresented:
      return 0;
    case Outcome::kBusy:
      std::cerr << "kivoapi-chat: another KivoAPI Chat is using " << options.dataDir
                << (screenshot ? "; close it or give --data-dir another folder\n"
                               : " and did not show its window\n");
      return 1;
    case Outcome::kFailed:
      break;
  }
  std::cerr << "kivoapi-chat: " << claim.error << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = kivo::parseHostOptions(args, [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  });
  if (!parsed.options) {
    std::cerr << "kivoapi-chat: " << parsed.error << "\n\n" << kivo::helpText();
    return 2;
  }
  kivo::HostOptions options = *parsed.options;
  if (options.showHelp) {
    std::cout << kivo::helpText();
    return 0;
  }
  if (options.showVersion) {
    std::cout << kivo::HostConfiguration::kWindowTitle << ' ' << kivo::HostConfiguration::version()
              << '\n';
    return 0;
  }

  const kivo::ServiceConfig service = kivo::ServiceConfig::fromBuildAndEnvironment();
  // The origin goes into every request and into the page's configuration; one that cannot be an
  // origin ends the start here with a word on what is wrong, instead of failing somewhere later.
  if (auto problem = kivo::originProblem(service.origin)) {
    const char* variable = std::getenv("KIVOAPI_SERVICE_ORIGIN");
    std::cerr << "kivoapi-chat: the service origin \"" << kivo::printable(service.origin) << "\" "
              << (variable && *variable ? "(KIVOAPI_SERVICE_ORIGIN) " : "(built in) ")
              << "cannot be used: " << *problem << '\n';
    return 2;
  }
  std::unique_ptr<kivo::shell::InstanceLock> instance;
  if (auto status = claimDataFolder(options, instance)) return *status;

  curl_global_init(CURL_GLOBAL_DEFAULT);
  auto commands = std::make_shared<kivo::bridge::CommandTable>();
  // One record of the user's file choices for the page's file facilities and download_file.
  auto files = std::make_shared<kivo::shell::FileAccess>(
      kivo::shell::defaultReadRoots(executablePath(argv[0])));
  kivo::registerServiceCommands(
      *commands, service, kivo::shell::openUrl,
      [files](const std::filesystem::path& folder) { return files->isChosenFolder(folder); });

  nlohmann::json pageConfig = {{"serviceOrigin", service.origin},
                               {"serviceApiBase", service.apiBase},
                               {"version", kivo::HostConfiguration::version()},
                               {"platform", "linux"},
                               {"arch", machineArch()}};
  kivo::shell::ShellSetup setup{
      options, commands, pageConfig.dump(), executablePath(argv[0]), files, instance->listenFd()};
  try {
    return kivo::shell::runGtkShell(std::move(setup));
  } catch (const std::exception& e) {
    std::cerr << "fatal: error while running KivoAPI Chat: " << e.what() << '\n';
    return 1;
  }
}
