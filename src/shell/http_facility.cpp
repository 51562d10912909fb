/*
 * Checks a page's HTTP request, hands it to the engine and turns the outcome into one bridge
 * answer. The command fills an HttpFacilityRequest from its arguments; performHttpFacilityRequest
 * validates it and starts the transfer. The engine's handlers gather head and body in shared
 * state, from which onDone builds the JSON.
 */
#include "shell/http_facility.h"

#include <algorithm>
#include <memory>

#include "net/fetch_whole.h"
#include "net/http_syntax.h"
#include "service_config.h"
#include "text/utf8_text.h"

namespace kivo::shell {

using bridge::Answer;
using bridge::ArgSpec;
using bridge::ArgType;
using bridge::Call;
using bridge::Json;
using namespace std::chrono_literals;

namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

// Absent or 0 gives 120 seconds, 30 stays 30, and 900 is cut to 600. The limit is applied to the
// plain number first, so a huge value cannot overflow in the conversion to milliseconds.
std::chrono::milliseconds totalTimeout(const HttpFacilityRequest& request) {
  if (!request.timeoutSecs || *request.timeoutSecs == 0) return kHttpFacilityDefaultTimeout;
  auto longest = static_cast<std::uint64_t>(kHttpFacilityLongestTimeout.count());
  return std::chrono::seconds(std::min(*request.timeoutSecs, longest));
}

}  // namespace

std::optional<std::string> checkHttpFacilityRequest(const HttpFacilityRequest& request) {
  const std::string& url = request.url;
  std::string scheme = lower(url.substr(0, url.find(':')));
  if (url.find("://") == std::string::npos || (scheme != "http" && scheme != "https"))
    return "url not allowed: only http and https requests can be made";
  if (!net::isHttpToken(request.method))
    return "invalid HTTP method \"" + printable(request.method) + "\"";
  for (const auto& [name, value] : request.headers) {
    if (!net::isHttpToken(name)) return "invalid HTTP header name \"" + printable(name) + "\"";
    if (!net::isValidHeaderValue(value))
      return "invalid value for HTTP header \"" + printable(name) + "\"";
  }
  return std::nullopt;
}

void performHttpFacilityRequest(net::HttpEngine& engine, const HttpFacilityRequest& request,
                                std::function<void(Answer)> done) {
  if (auto error = checkHttpFacilityRequest(request)) {
    // A refused request is answered on the caller's thread, before this function returns.
    done({false, nullptr, *error});
    return;
  }
  net::HttpRequest http;
  http.method = request.method;
  http.url = request.url;
  http.headers = request.headers;
  http.body = request.body;
  http.client.connectTimeout = 10s;
  http.client.totalTimeout = totalTimeout(request);
  http.client.maxRedirects = 5;
  http.client.maxBodyBytes = request.maxBodyBytes;
  // Starts as the requested URL and is replaced by the one in the response head, so the page
  // learns where redirects led.
  auto effectiveUrl = std::make_shared<std::string>(request.url);
  net::TransferHandlers handlers;
  auto response = std::make_shared<net::WholeResponse>();
  handlers.onHead = [response, effectiveUrl](const net::ResponseHead& head) {
    response->status = head.status;
    response->headers = head.headers;
    *effectiveUrl = head.url;
  };
  handlers.onData = [response](std::string_view piece) { response->body.append(piece); };
  handlers.onDone = [response, effectiveUrl,
                     done = std::move(done)](const std::optional<std::string>& error) {
    if (error) {
      // Whatever part of the body had arrived is dropped.
      done({false, nullptr, "request failed: " + *error});
      return;
    }
    Json headers = Json::object();
    // JSON strings must be UTF-8, while headers and body can hold other bytes, hence the
    // conversions. A name that occurs twice keeps its last value.
    for (const auto& [name, value] : response->headers)
      headers[toValidUtf8(name)] = toValidUtf8(value);
    // The status is not judged here: a 404 that arrives without a transfer error counts as a
    // success, and the page must look at the status itself.
    done({true,
          Json{{"status", response->status},
               {"headers", std::move(headers)},
               {"data", toValidUtf8(response->body)},
               {"url", toValidUtf8(*effectiveUrl)}},
          {}});
  };
  engine.start(std::move(http), std::move(handlers));
}

bridge::Command httpFacilityCommand(net::HttpEngine& engine) {
  std::vector<ArgSpec> args = {{"url", ArgType::kString},
                               {"method", ArgType::kString, true},
                               {"headers", ArgType::kHeaderMap, true},
                               {"body", ArgType::kString, true},
                               {"timeout", ArgType::kUnsigned, true}};
  // The handler keeps a reference to the engine, which must therefore outlive the command.
  return {"http.request", std::move(args), [&engine](Call call) {
            HttpFacilityRequest request;
            request.url = call.str("url");
            request.method = call.optStr("method").value_or("GET");
            // An explicit null for the headers is treated as if they were absent.
            if (call.args().contains("headers") && call.args()["headers"].is_object())
              request.headers = call.headers("headers");
            request.body = call.optStr("body");
            request.timeoutSecs = call.optUint("timeout");
            // The callback owns a copy of the call, because the answer usually comes after this
            // handler has returned; the request itself is copied before the transfer starts.
            performHttpFacilityRequest(engine, request, [call](Answer answer) {
              if (answer.ok)
                call.resolve(std::move(answer.value));
              else
                call.reject(answer.error);
            });
          }};
}

}  // namespace kivo::shell
