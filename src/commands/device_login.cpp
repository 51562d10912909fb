/*
 * Logs a user in through the browser: it opens a loopback listener, asks the service for a login
 * page, shows that page, waits for the redirect with a code and trades the code for a token and
 * user record. The steps run on different threads: the caller's, a detached accept thread and the
 * HTTP callbacks, each holding a shared pointer that keeps the flow alive. Page opened and accept
 * loop ended can happen in either order, so both are recorded under one mutex and the later one
 * continues the login.
 */
#include "commands/device_login.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "loopback/listener.h"
#include "net/fetch_whole.h"
#include "net/pinned_client.h"
#include "text/service_text.h"
#include "text/utf8_text.h"

namespace kivo {

using bridge::Call;
using bridge::Json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr std::uint64_t kDefaultTimeoutSecs = 300;
// Long enough for any real login; keeps the deadline representable.
constexpr std::uint64_t kLongestTimeoutSecs = 7 * 24 * 3600;
constexpr const char* kClientName = "KivoAPI Chat (Windows)";

enum class FieldKind { kText, kInteger, kNumber, kObject };

struct Field {
  const char* key;
  FieldKind kind;
};

// kNumber takes integers as well as fractions, so a balance of 5 or 5.5 fits; kInteger refuses
// 5.0.
bool fits(const Json& value, FieldKind kind) {
  switch (kind) {
    case FieldKind::kText:
      return value.is_string();
    case FieldKind::kInteger:
      return value.is_number_integer();
    case FieldKind::kNumber:
      return value.is_number();
    case FieldKind::kObject:
      return value.is_object();
  }
  return false;
}

// Why `body` is not a record with these fields, or nullopt when it is.
std::optional<std::string> recordError(const Json& body, const std::vector<Field>& fields) {
  if (!body.is_object()) return "expected a JSON object";
  // Reports the first problem in list order and ignores extra fields. A null field counts as a
  // wrong type, not as missing.
  for (const auto& field : fields) {
    auto it = body.find(field.key);
    if (it == body.end()) return std::string("missing field `") + field.key + "`";
    if (!fits(*it, field.kind)) return std::string("invalid type for field `") + field.key + "`";
  }
  return std::nullopt;
}

const std::vector<Field> kAuthorizeFields = {
    {"device_code", FieldKind::kText},      {"user_code", FieldKind::kText},
    {"verification_uri", FieldKind::kText}, {"verification_uri_complete", FieldKind::kText},
    {"expires_in", FieldKind::kInteger},    {"interval", FieldKind::kInteger}};

// Serves twice: to check the user record and to choose which of its fields are passed on to the
// page.
const std::vector<Field> kUserFields = {{"id", FieldKind::kInteger},
                                        {"email", FieldKind::kText},
                                        {"name", FieldKind::kText},
                                        {"balance_micros", FieldKind::kInteger},
                                        {"balance_credits", FieldKind::kNumber},
                                        {"balance_vnd", FieldKind::kInteger}};

// The body as JSON, or the reader's complaint.
std::variant<Json, std::string> parseStrict(const std::string& body) {
  try {
    return Json::parse(body);
  } catch (const Json::exception& e) {
    std::string_view text = e.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    if (auto close = text.find("] "); !text.empty() && text[0] == '[' && close != text.npos)
      text.remove_prefix(close + 2);
    // Copied into a string because `text` views memory owned by the exception, which is gone after
    // the handler.
    return std::string(text);
  }
}

// Status failure text: the status and what the service said about it.
std::string statusError(const net::WholeResponse& response) {
  std::string text = "HTTP " + std::to_string(response.status);
  std::string body = toValidUtf8(response.body);
  std::string said = serviceErrorText(parseLenient(body), body);
  // Without a usable message the text stays at the bare status, such as "HTTP 502".
  if (!trimmed(said).empty()) text += ": " + said;
  return text;
}

// Validates a 2xx answer against `fields`: the record, or the error text.
std::variant<Json, std::string> readRecord(const net::WholeResponse& response,
                                           const std::vector<Field>& fields) {
  // Comes before parsing, so a body that broke off is reported as a read failure and not as
  // malformed JSON.
  if (response.readError) return *response.readError;
  auto parsed = parseStrict(response.body);
  if (auto* error = std::get_if<std::string>(&parsed)) return *error;
  const Json& body = std::get<Json>(parsed);
  if (auto error = recordError(body, fields)) return *error;
  return body;
}

// One login attempt. It must be owned by a shared_ptr before authorize is called, because the
// callbacks obtain their own reference through shared_from_this.
class LoginFlow : public std::enable_shared_from_this<LoginFlow> {
 public:
  LoginFlow(const DeviceLoginContext& context, Call call, std::string base, std::string state)
      : context_(context),
        call_(std::move(call)),
        base_(std::move(base)),
        state_(std::move(state)) {}

  void authorize(const std::string& redirectUri) {
    net::HttpRequest request = jsonPost(
        "/device/authorize",
        Json{{"client_name", kClientName}, {"redirect_uri", redirectUri}, {"state", state_}});
    auto self = shared_from_this();
    net::fetchWhole(*context_.engine, std::move(request),
                    [self](net::WholeResponse response) { self->authorized(response); });
  }

  // From the accept thread when its loop has ended.
  void loopEnded(std::optional<LoopbackCallback> callback) {
    std::unique_lock lock(mutex_);
    loopDone_ = true;
    callback_ = std::move(callback);
    // If the page is not open yet, the result just stays stored and authorized picks it up later.
    if (waiting_) continueAfterWait(lock);
  }

 private:
  net::HttpRequest jsonPost(const std::string& path, const Json& body) const {
    net::HttpRequest request;
    request.method = "POST";
    request.url = base_ + path;
    request.client = net::pinnedClientBuilder(context_.config);
    // These limits cover one request each; the wait for the user is bounded by the accept loop's
    // deadline instead.
    request.client.connectTimeout = 10s;
    request.client.totalTimeout = 30s;
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = body.dump();
    return request;
  }

  // Messages mix in response bodies and transport errors that may hold arbitrary bytes, so the
  // text is made valid UTF-8 before it goes to the page.
  void fail(const std::string& text) { call_.reject(toValidUtf8(text)); }

  void authorized(const net::WholeResponse& response) {
    // A failed send is handled first, since there is then no response whose status could be
    // judged.
    if (response.sendError) {
      fail("không kết nối được " + base_ + "/device/authorize: " + *response.sendError);
      return;
    }
    if (!isSuccessStatus(response.status)) {
      fail("device/authorize thất bại: " + statusError(response));
      return;
    }
    auto record = readRecord(response, kAuthorizeFields);
    if (auto* error = std::get_if<std::string>(&record)) {
      fail("device/authorize trả về dữ liệu lỗi: " + *error);
      return;
    }
    const Json& body = std::get<Json>(record);
    std::string page = body["verification_uri_complete"].get<std::string>();
    // Both links are known to be strings by now, but the complete one may be empty, and then the
    // plain link is opened.
    if (page.empty()) page = body["verification_uri"].get<std::string>();
    if (auto error = openInBrowser(context_.openUrl, page)) {
      fail(*error);
      return;
    }
    // Taken only after the browser call, so the accept thread is not held up by it. On the failure
    // paths above `waiting_` stays false, and a loop that ends later only stores its result.
    std::unique_lock lock(mutex_);
    waiting_ = true;
    if (loopDone_) continueAfterWait(lock);
  }

  // Expects the mutex to be held and releases it before rejecting or sending. It runs at most
  // once: each side sets its own flag and then tests the other's under the same mutex, so only the
  // second to arrive gets here.
  void continueAfterWait(std::unique_lock<std::mutex>& lock) {
    auto callback = std::move(callback_);
    lock.unlock();
    // The accept loop only hands back a code that came with this login's state.
    if (!callback || !callback->code) {
      fail("hết thời gian chờ kết nối");
      return;
    }
    auto self = shared_from_this();
    net::fetchWhole(*context_.engine, jsonPost("/device/callback", Json{{"code", *callback->code}}),
                    [self](net::WholeResponse response) { self->exchanged(response); });
  }

  void exchanged(const net::WholeResponse& response) {
    if (response.sendError) {
      fail("không đổi được token: " + *response.sendError);
      return;
    }
    if (!isSuccessStatus(response.status)) {
      fail("device/callback thất bại: " + statusError(response));
      return;
    }
    // This checks only that `user` is an object; its fields are checked separately below, with
    // "user: " put before any complaint.
    auto record = readRecord(response, {{"token", FieldKind::kText}, {"user", FieldKind::kObject}});
    std::string error;
    if (auto* text = std::get_if<std::string>(&record)) {
      error = *text;
    } else if (auto userError = recordError(std::get<Json>(record)["user"], kUserFields)) {
      error = "user: " + *userError;
    }
    if (!error.empty()) {
      fail("device/callback trả về dữ liệu lỗi: " + error);
      return;
    }
    const Json& body = std::get<Json>(record);
    Json user = Json::object();
    // Copies the listed fields one by one, so anything else the service puts in the user record
    // does not reach the page.
    for (const auto& field : kUserFields) user[field.key] = body["user"][field.key];
    call_.resolve(Json{{"token", body["token"]}, {"user", user}});
  }

  static bool isSuccessStatus(long status) { return status >= 200 && status < 300; }

  DeviceLoginContext context_;
  Call call_;
  std::string base_;
  std::string state_;
  std::mutex mutex_;
  bool waiting_ = false;
  bool loopDone_ = false;
  std::optional<LoopbackCallback> callback_;
};

}  // namespace

// Returns while the login is still pending; the call is answered later by the flow. Only failures
// during set-up are rejected here.
void deviceLogin(const DeviceLoginContext& context, const Call& call) {
  auto base = checkBaseUrl(call.str("baseUrl"));
  if (!base) {
    call.reject("base_url phải là http/https");
    return;
  }
  // A missing value gives 300 seconds, and 1000000 is cut to 604800, which is seven days.
  std::uint64_t timeoutSecs =
      std::min(call.optUint("timeoutSecs").value_or(kDefaultTimeoutSecs), kLongestTimeoutSecs);

  // The listener has to exist before authorization, because its port becomes part of the redirect
  // address sent to the service.
  auto opened = openLoopbackListener(context.firstPort);
  if (auto* error = std::get_if<std::string>(&opened)) {
    call.reject(*error);
    return;
  }
  LoopbackListener listener = std::get<LoopbackListener>(opened);
  std::string state = call.str("state");
  auto flow = std::make_shared<LoginFlow>(context, call, *base, state);
  // The clock starts before the authorize request, so the time that request takes counts against
  // the timeout.
  auto deadline = Clock::now() + std::chrono::seconds(timeoutSecs);
  try {
    // Everything is captured by value because the detached thread outlives this function. It
    // starts before authorize, so redirects are already being accepted when the page opens.
    std::thread([flow, listener, deadline, origin = context.config.origin, state] {
      flow->loopEnded(runAcceptLoop(listener, deadline, origin, state));
    }).detach();
  } catch (const std::system_error& e) {
    // No thread was started to take over the socket, so it is closed here.
    close(listener.fd);
    call.reject(std::string("lỗi luồng chờ kết nối: ") + e.what());
    return;
  }
  flow->authorize("http://127.0.0.1:" + std::to_string(listener.port) + "/callback");
}

}  // namespace kivo
