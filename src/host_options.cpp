/*
 * Turns the command line into HostOptions and prepares a private folder on request.
 * parseHostOptions walks the arguments once, stops at the first it cannot use, and settles the two
 * folders only after the walk. Environment values come solely through the EnvLookup it is given.
 */
#include "host_options.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#ifndef KIVO_VERSION
// Applies only when the build does not define KIVO_VERSION itself.
#define KIVO_VERSION "2.16.11"
#endif

namespace kivo {

const char* HostConfiguration::version() { return KIVO_VERSION; }

namespace {

// A relative value is ignored like a missing one: XDG_CONFIG_HOME=conf with HOME=/home/u gives
// /home/u/.config. An unset or empty HOME falls back to /tmp.
std::string xdgDir(const EnvLookup& env, const char* variable, const char* homeRelative) {
  if (auto value = env(variable); value && !value->empty() && (*value)[0] == '/') return *value;
  std::string home = env("HOME").value_or("");
  if (home.empty()) home = "/tmp";
  return home + "/" + homeRelative;
}

}  // namespace

ParsedOptions parseHostOptions(const std::vector<std::string>& args, const EnvLookup& env) {
  HostOptions options;
  std::optional<std::string> dataDir;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument and advances `i`, so the loop does not read it again as an option.
    // An empty argument counts as missing, but one with dashes is accepted: "--data-dir --help"
    // names a folder "--help".
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size() || args[i + 1].empty()) return std::nullopt;
      return args[++i];
    };
    if (arg == "--data-dir") {
      dataDir = value();
      if (!dataDir) return {std::nullopt, "--data-dir needs a folder"};
    } else if (arg.rfind("--data-dir=", 0) == 0 && arg.size() > 11) {
      // The prefix is 11 characters long. A bare "--data-dir=" fails the size test and ends as an
      // unknown argument.
      dataDir = arg.substr(11);
    } else if (arg == "--screenshot") {
      options.screenshotPath = value();
      if (!options.screenshotPath) return {std::nullopt, "--screenshot needs a file name"};
    } else if (arg == "--automation") {
      options.automation = true;
    } else if (arg == "--version" || arg == "-V") {
      // Parsing goes on after this flag, so a bad argument further along still yields an error.
      options.showVersion = true;
    } else if (arg == "--help" || arg == "-h") {
      options.showHelp = true;
    } else {
      return {std::nullopt, "unknown argument: " + arg};
    }
  }
  if (dataDir) {
    std::error_code ec;
    // Made absolute so that a later change of working directory cannot move the data: "a/../b"
    // started in /home/u becomes /home/u/b. If that fails, the text is kept as typed.
    std::filesystem::path absolute = std::filesystem::absolute(*dataDir, ec);
    std::string dir = ec ? *dataDir : absolute.lexically_normal().string();
    options.configDir = dir;
    options.dataDir = dir;
  } else {
    const std::string id = HostConfiguration::kIdentifier;
    // Only the default folders get the identifier appended; a folder from --data-dir is used as it
    // is, for both purposes.
    options.configDir = xdgDir(env, "XDG_CONFIG_HOME", ".config") + "/" + id;
    options.dataDir = xdgDir(env, "XDG_DATA_HOME", ".local/share") + "/" + id;
  }
  return {options, {}};
}

std::string helpText() {
  return std::string(HostConfiguration::kWindowTitle) + " " + HostConfiguration::version() + "\n" +
         HostConfiguration::kDescription +
         "\n\nusage: kivoapi-chat [options]\n"
         "  --data-dir DIR     keep every piece of persistent state (web storage, window\n"
         "                     placement) under DIR\n"
         "  --screenshot FILE  render the window, save it as a PNG and exit\n"
         "  --automation       allow control through WebKitWebDriver\n"
         "  --version          print the version and exit\n"
         "  --help             show this text\n"
         "\nenvironment:\n"
         "  KIVOAPI_SERVICE_ORIGIN  the service's origin (default built in)\n"
         "  KIVOAPI_ORIGIN_ADDRESS  fixed address of the service's origin server\n"
         "  BROWSER                 command that opens a URL (default: the desktop's handler)\n";
}

std::string ensurePrivateDirectory(const std::string& path) {
  std::error_code ec;
  // An existing folder is no error, which is why `ec` is tested rather than the returned bool.
  std::filesystem::create_directories(path, ec);
  if (ec) return "cannot create " + path + ": " + ec.message();
  // Also tightens a folder that existed before. Parents keep the mode they have.
  if (::chmod(path.c_str(), 0700) != 0) return "cannot restrict " + path;
  return {};
}

}  // namespace kivo
