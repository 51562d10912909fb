#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "clock.h"

namespace kivoapi_sim {

struct AuthorizationStarted {
  std::string device_code;
  std::string user_code;
  int expires_in = 0;
  int interval = 0;
};

struct AuthorizationError {
  int status = 400;
  std::string message;
};

// Device login as the desktop host drives it: authorize (with a loopback redirect_uri and the
// page's state), approve in the browser (which yields the redirect carrying a one-time code),
// then redeem the code once for a token.
class DeviceAuthorizations {
 public:
  static constexpr int kAuthorizationLifetimeSecs = 600;
  static constexpr int kCodeLifetimeSecs = 120;
  static constexpr int kPollIntervalSecs = 5;

  explicit DeviceAuthorizations(Clock clock);

  std::variant<AuthorizationStarted, AuthorizationError> start(const std::string& client_name,
                                                               const std::string& redirect_uri,
                                                               const std::string& state);

  // Signs the account in for the login named by user_code; the answer is the address the
  // browser is sent to.
  std::variant<std::string, AuthorizationError> approve(const std::string& user_code,
                                                        std::int64_t account_id);

  // The account of a code, once; unknown, used and expired codes give nothing.
  std::optional<std::int64_t> redeem(const std::string& code);

 private:
  struct Pending {
    std::string redirect_uri;
    std::string state;
    std::int64_t expires_at_ms = 0;
    bool approved = false;
  };
  struct IssuedCode {
    std::int64_t account_id = 0;
    std::int64_t expires_at_ms = 0;
  };
  void drop_expired_locked(std::int64_t now);

  Clock clock_;
  std::mutex mutex_;
  std::map<std::string, Pending> pending_by_user_code_;
  std::map<std::string, IssuedCode> codes_;
};

// Only loopback http addresses may receive a code: anything else would hand the code to
// another machine.
bool is_loopback_redirect(const std::string& redirect_uri);

std::string url_encode(const std::string& text);

}  // namespace kivoapi_sim
