/*
 * Builds service requests and carries them through the HTTP engine to a handler that answers the
 * call. exchangeJson is a layer over exchangeRaw: the raw layer deals with send failures and
 * exceptions, the JSON layer adds the read check, text repair and parsing. Neither judges the HTTP
 * status, so each handler must do that itself.
 */
#include "commands/service_exchange.h"

#include <exception>

#include "net/pinned_client.h"
#include "text/service_text.h"
#include "text/utf8_text.h"

namespace kivo {

using bridge::Json;
using namespace std::chrono_literals;

net::HttpRequest serviceRequest(const ServiceContext& context, std::string method, std::string url,
                                std::string_view authorization, std::chrono::seconds totalTimeout) {
  net::HttpRequest request;
  request.method = std::move(method);
  request.url = std::move(url);
  request.client = net::pinnedClientBuilder(context.config);
  request.client.connectTimeout = 10s;
  request.client.totalTimeout = totalTimeout;
  // When no usable authorization comes out, the request goes out without the header instead of
  // failing here.
  if (auto value = normalizeAuthorization(authorization))
    request.headers.emplace_back("Authorization", *value);
  return request;
}

void setJsonBody(net::HttpRequest& request, const Json& body) {
  request.headers.emplace_back("Content-Type", "application/json");
  request.body = body.dump();
}

// Use this for texts that include service, system or page data, which may hold bytes that are not
// valid UTF-8; fixed messages can go to reject directly.
void rejectWith(const bridge::Call& call, const std::string& text) {
  call.reject(toValidUtf8(text));
}

void exchangeRaw(const ServiceContext& context, const bridge::Call& call, net::HttpRequest request,
                 std::string cannotSendPrefix, std::function<void(net::WholeResponse&)> onAnswer) {
  net::fetchWhole(*context.engine, std::move(request),
                  [call, cannotSendPrefix, onAnswer](net::WholeResponse response) {
                    // After a send failure there is no reply to interpret, so the handler is not
                    // run.
                    if (response.sendError) {
                      rejectWith(call, cannotSendPrefix + *response.sendError);
                      return;
                    }
                    // Handlers run inside the engine's callback, long after the command returned.
                    // An exception, such as a JSON type error, becomes a rejection here, so the
                    // page still gets an answer.
                    try {
                      onAnswer(response);
                    } catch (const std::exception& e) {
                      rejectWith(call, e.what());
                    }
                  });
}

void exchangeJson(const ServiceContext& context, const bridge::Call& call, net::HttpRequest request,
                  std::string cannotSendPrefix, JsonAnswerHandler onAnswer) {
  exchangeRaw(context, call, std::move(request), std::move(cannotSendPrefix),
              [call, onAnswer](net::WholeResponse& response) {
                if (response.readError) {
                  rejectWith(call, "khong doc duoc phan hoi: " + *response.readError);
                  return;
                }
                // Repaired before parsing, so the handler's parsed body and raw text come from the
                // same valid UTF-8.
                std::string text = toValidUtf8(response.body);
                onAnswer(response.status, parseLenient(text), text);
              });
}

}  // namespace kivo
