#include "shell/open_url.h"

#include <gio/gio.h>

#include <cstdlib>
#include <cstring>

namespace kivo::shell {

namespace {

bool keptAsIs(unsigned char c, bool inAuthority) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // "#" and "~" act only at the start of a word, which a URL without blanks never gives them,
  // and "?" only globs; escaping them would change what the link means. "%" keeps the escapes
  // already in the link. Brackets are kept only around an IPv6 host.
  if (std::strchr("-._~:/?#@=+,%", c)) return true;
  return inAuthority && (c == '[' || c == ']');
}

}  // namespace

std::string shellSafeUrl(const std::string& url) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::size_t scheme = url.find("://");
  const std::size_t authorityStart = scheme == std::string::npos ? 0 : scheme + 3;
  const std::size_t authorityEnd =
      scheme == std::string::npos ? 0 : url.find_first_of("/?#", authorityStart);
  std::string safe;
  safe.reserve(url.size());
  for (std::size_t i = 0; i < url.size(); ++i) {
    auto c = static_cast<unsigned char>(url[i]);
    bool inAuthority = i >= authorityStart && i < authorityEnd;
    if (c != 0 && keptAsIs(c, inAuthority)) {
      safe += static_cast<char>(c);
    } else {
      safe += '%';
      safe += kHex[c >> 4];
      safe += kHex[c & 15];
    }
  }
  return safe;
}

std::vector<std::string> browserCommand(const std::string& browserVariable,
                                        const std::string& url) {
  // BROWSER may list alternatives separated by ':'; the first is used.
  std::string first = browserVariable.substr(0, browserVariable.find(':'));
  gint argc = 0;
  gchar** argv = nullptr;
  if (!g_shell_parse_argv(first.c_str(), &argc, &argv, nullptr)) return {};
  // The command may hand its arguments to a shell ("sh -c '... %s'"), so the URL must not carry
  // anything a shell would act on.
  const std::string safe = shellSafeUrl(url);
  std::vector<std::string> command;
  bool substituted = false;
  for (gint i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    for (auto at = arg.find("%s"); at != std::string::npos; at = arg.find("%s", at + safe.size())) {
      arg.replace(at, 2, safe);
      substituted = true;
    }
    command.push_back(arg);
  }
  g_strfreev(argv);
  if (!substituted) command.push_back(safe);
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
