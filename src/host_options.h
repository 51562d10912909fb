// Command line and the host configuration compiled into the program.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

struct HostConfiguration {
  static constexpr const char* kProductName = "KivoAPI";
  static constexpr const char* kIdentifier = "com.kivoapi.chat";
  static constexpr const char* kDescription =
      "KivoAPI Chat - A cross platform app for LLM ChatBot.";
  static constexpr const char* kWindowLabel = "main";
  static constexpr const char* kWindowTitle = "KivoAPI Chat";
  static constexpr int kWindowWidth = 960;
  static constexpr int kWindowHeight = 600;
  static constexpr const char* kAppOrigin = "kivoapi://localhost";
  static constexpr const char* kWindowStateFile = ".window-state";
  static const char* version();
};

struct HostOptions {
  std::string configDir;  // window state
  std::string dataDir;    // web storage and cache
  bool automation = false;
  std::optional<std::string> screenshotPath;
  bool showVersion = false;
  bool showHelp = false;
};

struct ParsedOptions {
  std::optional<HostOptions> options;
  std::string error;  // set when options is empty
};

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// Reads the arguments after the program name. `lookupEnv` supplies HOME and
// the XDG folders for the default data directories.
ParsedOptions parseHostOptions(const std::vector<std::string>& args, const EnvLookup& lookupEnv);

std::string helpText();

// Creates `path` and its parents, then makes it private to the user (0700).
// Answers an error text or empty.
std::string ensurePrivateDirectory(const std::string& path);

}  // namespace kivo
