#include "shell/open_url.h"

#include <gio/gio.h>

#include <cstdlib>

namespace kivo::shell {

std::vector<std::string> browserCommand(const std::string& browserVariable,
                                        const std::string& url) {
  // BROWSER may list alternatives separated by ':'; the first is used.
  std::string first = browserVariable.substr(0, browserVariable.find(':'));
  gint argc = 0;
  gchar** argv = nullptr;
  if (!g_shell_parse_argv(first.c_str(), &argc, &argv, nullptr)) return {};
  std::vector<std::string> command;
  bool substituted = false;
  for (gint i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    if (auto at = arg.find("%s"); at != std::string::npos) {
      arg.replace(at, 2, url);
      substituted = true;
    }
    command.push_back(arg);
  }
  g_strfreev(argv);
  if (!substituted) command.push_back(url);
  return command;
}

std::optional<std::string> openUrl(const std::string& url) {
  const char* browser = std::getenv("BROWSER");
  if (browser && *browser) {
    std::vector<std::string> command = browserCommand(browser, url);
    if (command.empty()) return "BROWSER is not a usable command";
    std::vector<gchar*> argv;
    for (auto& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);
    GError* error = nullptr;
    auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL);
    if (!g_spawn_async(nullptr, argv.data(), nullptr, flags, nullptr, nullptr, nullptr, &error)) {
      std::string message = error->message;
      g_error_free(error);
      return message;
    }
    return std::nullopt;
  }
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    std::string message = error ? error->message : "no handler for web links";
    if (error) g_error_free(error);
    return message;
  }
  return std::nullopt;
}

}  // namespace kivo::shell
