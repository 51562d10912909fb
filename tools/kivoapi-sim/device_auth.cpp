/*
 * Runs a browser login in three steps held in two maps under one mutex. Starting a login checks
 * the redirect address and files it under a short user code; approving it issues a one-time code
 * and builds the redirect; redeeming that code gives the account and deletes it. Expired entries
 * are removed at the start of each step, so the lookups that follow need no time check.
 */
#include "device_auth.h"

#include <cctype>

#include "credentials.h"

namespace kivoapi_sim {

std::string url_encode(const std::string& text) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    // Other bytes are escaped one by one, so a space becomes %20 and a two-byte UTF-8 letter
    // becomes two escapes. The unsigned char keeps isalnum and the digit lookup in range for bytes
    // above 127.
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 0x0f]);
    }
  }
  return out;
}

bool is_loopback_redirect(const std::string& redirect_uri) {
  const std::string scheme = "http://";
  if (redirect_uri.rfind(scheme, 0) != 0) return false;
  std::string rest = redirect_uri.substr(scheme.size());
  std::string authority = rest.substr(0, rest.find_first_of("/?#"));
  // Text before an '@' is user information and the real host follows it, so "localhost@other"
  // would name the host "other".
  if (authority.find('@') != std::string::npos) return false;
  std::string host;
  if (!authority.empty() && authority.front() == '[') {
    auto close = authority.find(']');
    if (close == std::string::npos) return false;
    // An IPv6 host contains colons itself, so it is cut at the closing bracket, not at the first
    // colon.
    host = authority.substr(0, close + 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

DeviceAuthorizations::DeviceAuthorizations(Clock clock) : clock_(std::move(clock)) {}

// The caller must hold mutex_. An entry is already gone at the exact millisecond of its expiry.
void DeviceAuthorizations::drop_expired_locked(std::int64_t now) {
  std::erase_if(pending_by_user_code_,
                [now](const auto& item) { return item.second.expires_at_ms <= now; });
  std::erase_if(codes_, [now](const auto& item) { return item.second.expires_at_ms <= now; });
}

std::variant<AuthorizationStarted, AuthorizationError> DeviceAuthorizations::start(
    const std::string& /*client_name*/, const std::string& redirect_uri, const std::string& state) {
  if (!is_loopback_redirect(redirect_uri)) {
    return AuthorizationError{400, "redirect_uri must be a loopback http address"};
  }
  if (state.empty() || state.size() > 256) {
    return AuthorizationError{400, "state is required"};
  }
  std::string raw = random_hex(4);
  for (char& c : raw) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Four random bytes give eight hex digits, shown in two groups, such as "3FA9-0C1B". The dash is
  // part of the map key, so approve() needs the code in exactly this form.
  AuthorizationStarted started{random_hex(20), raw.substr(0, 4) + "-" + raw.substr(4),
                               kAuthorizationLifetimeSecs, kPollIntervalSecs};
  std::lock_guard lock(mutex_);
  std::int64_t now = clock_();
  drop_expired_locked(now);
  pending_by_user_code_[started.user_code] =
      Pending{redirect_uri, state, now + kAuthorizationLifetimeSecs * 1000LL, false};
  return started;
}

std::variant<std::string, AuthorizationError> DeviceAuthorizations::approve(
    const std::string& user_code, std::int64_t account_id) {
  std::lock_guard lock(mutex_);
  std::int64_t now = clock_();
  drop_expired_locked(now);
  auto it = pending_by_user_code_.find(user_code);
  if (it == pending_by_user_code_.end() || it->second.approved) {
    return AuthorizationError{400, "unknown, used or expired login"};
  }
  // The entry stays until it expires, and this flag makes a second approval of the same login
  // fail.
  it->second.approved = true;
  std::string code = random_hex(16);
  codes_[code] = IssuedCode{account_id, now + kCodeLifetimeSecs * 1000LL};
  const std::string& redirect = it->second.redirect_uri;
  // A redirect that already has a query gets "&code=", one without gets "?code=".
  std::string separator = redirect.find('?') == std::string::npos ? "?" : "&";
  return redirect + separator + "code=" + url_encode(code) +
         "&state=" + url_encode(it->second.state);
}

std::optional<std::int64_t> DeviceAuthorizations::redeem(const std::string& code) {
  std::lock_guard lock(mutex_);
  drop_expired_locked(clock_());
  auto it = codes_.find(code);
  if (it == codes_.end()) return std::nullopt;
  // The account is copied out first because erase() invalidates the iterator. Erasing under the
  // same lock means two concurrent calls can't both redeem a code.
  std::int64_t account_id = it->second.account_id;
  codes_.erase(it);
  return account_id;
}

}  // namespace kivoapi_sim
