/*
 * Refuses links that do not begin with an http or https scheme, before the opener sees them.
 */
#include "commands/open_browser.h"

#include <cctype>

namespace kivo {

std::optional<std::string> openInBrowser(const UrlOpener& openUrl, const std::string& url) {
  std::string lower = url;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0)
    return "chỉ cho phép mở http/https";
  if (auto error = openUrl(url)) return "không mở được trình duyệt: " + *error;
  return std::nullopt;
}

}  // namespace kivo
