/*
 * Decides by a URI's scheme whether a view may load it. Both navigation functions refuse new
 * windows first, then accept inline documents plus one family of their own: app pages for the main
 * view, web pages for the preview. Nothing is stored between calls.
 */
#include "shell/navigation_rules.h"

#include <algorithm>
#include <cctype>

namespace kivo::shell {

namespace {

// Schemes are compared without regard to case, as the engine does.
bool hasScheme(std::string_view uri, std::string_view scheme) {
  if (uri.size() <= scheme.size() || uri[scheme.size()] != ':') return false;
  return std::equal(scheme.begin(), scheme.end(), uri.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

bool isInlineDocument(std::string_view uri) {
  return hasScheme(uri, "about") || hasScheme(uri, "blob") || hasScheme(uri, "data");
}

}  // namespace

bool isAppUrl(std::string_view uri) {
  constexpr std::string_view kOrigin = "kivoapi://localhost";
  if (!hasScheme(uri, "kivoapi") || uri.size() < kOrigin.size()) return false;
  // Offset 8 skips "kivoapi:", already matched without regard to case; "//localhost" must match
  // exactly.
  if (!std::equal(kOrigin.begin() + 8, kOrigin.end(), uri.begin() + 8)) return false;
  if (uri.size() == kOrigin.size()) return true;
  const char next = uri[kOrigin.size()];
  return next == '/' || next == '?' || next == '#';
}

bool isWebUrl(std::string_view uri) { return hasScheme(uri, "http") || hasScheme(uri, "https"); }

Navigation mainViewNavigation(std::string_view uri, bool newWindow) {
  if (newWindow) return Navigation::kIgnore;
  return isAppUrl(uri) || isInlineDocument(uri) ? Navigation::kUse : Navigation::kIgnore;
}

Navigation previewNavigation(std::string_view uri, bool newWindow) {
  if (newWindow) return Navigation::kIgnore;
  return isWebUrl(uri) || isInlineDocument(uri) ? Navigation::kUse : Navigation::kIgnore;
}

}  // namespace kivo::shell
