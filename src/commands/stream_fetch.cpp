/*
 * Answers the call as soon as the response head arrives, then passes the body on as events with
 * the same request id, closed by an end event. A request that ends before any head is sent once
 * more through the plain client. If that also fails, the page gets status 599 with the error text
 * as a chunk, so it reads failures the same way as responses. Unusable arguments reject the call
 * before anything is sent.
 */
#include "commands/stream_fetch.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>

#include "net/http_syntax.h"
#include "net/pinned_client.h"
#include "text/utf8_text.h"

namespace kivo {

using bridge::Json;
using namespace std::chrono_literals;

namespace {

constexpr long kMaxRedirects = 3;
constexpr auto kPinnedConnectTimeout = 3s;
constexpr auto kFallbackConnectTimeout = 5s;

// The cast to unsigned char is needed because tolower is undefined for negative values other than
// EOF.
std::string lowerCased(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The URL parser's complaint about `url`, or nullopt when it parses.
std::optional<std::string> urlError(const std::string& url) {
  // With flags 0 curl does not guess a scheme, so "example.com/x" is an error.
  CURLU* handle = curl_url();
  CURLUcode code = curl_url_set(handle, CURLUPART_URL, url.c_str(), 0);
  curl_url_cleanup(handle);
  if (code == CURLUE_OK) return std::nullopt;
  return std::string(curl_url_strerror(code));
}

// Lower-cased names; keys that differ only in case collapse into one header.
std::optional<std::string> buildHeaders(const bridge::Call& call, net::HeaderList& out) {
  // The later of two colliding names wins: "Accept" followed by "accept" leaves one header with
  // the second value. The output list is filled only after every header has passed.
  std::map<std::string, std::string> byName;
  for (auto& [name, value] : call.headers("headers")) {
    if (!net::isHttpToken(name)) return "invalid HTTP header name `" + name + "`";
    if (!net::isValidHeaderValue(value)) return "invalid HTTP header value for `" + name + "`";
    byName[lowerCased(name)] = value;
  }
  out.assign(byName.begin(), byName.end());
  return std::nullopt;
}

// An object holds one value per name, so a name that repeats ends up with its last value.
Json headerObject(const net::HeaderList& headers) {
  Json object = Json::object();
  for (const auto& [name, value] : headers) {
    // Bytes that are not UTF-8 would make the whole answer unwritable as JSON.
    object[toValidUtf8(name)] = toValidUtf8(value);
  }
  return object;
}

// Must be owned by a shared_ptr, since sending calls shared_from_this. The handlers given to the
// engine hold references to it, which keep it alive after the command function returns.
class StreamRequest : public std::enable_shared_from_this<StreamRequest> {
 public:
  StreamRequest(bridge::Call call, net::HttpEngine* engine, std::uint32_t id,
                ChunkEncoding encoding)
      : call_(std::move(call)), engine_(engine), id_(id), encoding_(encoding) {}

  void send(net::HttpRequest request, bool isFallback) {
    auto self = shared_from_this();
    net::TransferHandlers handlers;
    handlers.onHead = [self](const net::ResponseHead& head) { self->answer(head); };
    handlers.onData = [self](std::string_view piece) { self->emitChunk(piece); };
    // This handler captures its own copy of the request because the original is moved into the
    // engine below, and a retry needs the method, URL, headers and body again.
    handlers.onDone = [self, request, isFallback](const std::optional<std::string>& error) {
      self->finished(request, isFallback, error);
    };
    engine_->start(std::move(request), std::move(handlers));
  }

  // Starts from fresh options, so the redirect limit has to be set again here.
  net::ClientOptions fallbackClient() const {
    net::ClientOptions options = net::plainClientBuilder();
    options.maxRedirects = kMaxRedirects;
    options.connectTimeout = kFallbackConnectTimeout;
    return options;
  }

 private:
  void answer(const net::ResponseHead& head) {
    // Once this is set the request is not retried: the page already holds a status and perhaps
    // part of the body.
    answered_ = true;
    call_.resolve(Json{{"request_id", id_},
                       {"status", head.status},
                       {"status_text", "OK"},
                       {"headers", headerObject(head.headers)}});
  }

  // Without an event sink the payload is dropped. A sink that throws is logged and the exception
  // stops here, so later events are still attempted and nothing escapes into the engine's
  // callback.
  void emit(std::string payload, const char* failureLine) {
    if (!call_.events()) return;
    try {
      call_.events()->emit(kStreamEvent, std::move(payload));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s%s\n", failureLine, e.what());
    }
  }

  void emitChunk(std::string_view piece) {
    emit(chunkPayload(id_, piece, encoding_), "Failed to emit chunk payload: ");
  }

  void finished(net::HttpRequest request, bool isFallback,
                const std::optional<std::string>& error) {
    // After a head the error goes only to standard error; the end event is sent either way, so the
    // page is not left waiting.
    if (answered_) {
      if (error) std::fprintf(stderr, "Error chunk: %s\n", error->c_str());
      emit(endPayload(id_), "Failed to emit end payload: ");
      return;
    }
    // Ending without a head counts as a failure even when no error text came with it.
    std::string message = error && !error->empty() ? *error : "Unknown error occurred";
    if (!isFallback) {
      std::fprintf(stderr, "origin request failed (%s) → fallback Cloudflare\n", message.c_str());
      // Only the client options change for the second attempt. Passing true below marks it as the
      // fallback, which prevents a third.
      request.client = fallbackClient();
      send(std::move(request), true);
      return;
    }
    std::fprintf(stderr, "Error response: %s\n", message.c_str());
    // The answer goes out before the events, in the same order as for a real response, so the page
    // learns the id first.
    call_.resolve(Json{{"request_id", id_},
                       {"status", 599},
                       {"status_text", "Error"},
                       {"headers", Json::object()}});
    emit(chunkPayload(id_, message, encoding_), "Failed to emit chunk payload: ");
    emit(endPayload(id_), "Failed to emit end payload: ");
  }

  bridge::Call call_;
  net::HttpEngine* engine_;
  std::uint32_t id_;
  ChunkEncoding encoding_;
  bool answered_ = false;  // touched on the engine thread only
};

}  // namespace

void streamFetch(const StreamFetchContext& context, const bridge::Call& call) {
  // The id is taken before the arguments are checked, so a rejected call uses one up and ids seen
  // by the page can have gaps.
  std::uint32_t id = context.requestIds->next();

  net::HttpRequest request;
  request.method = call.str("method");
  if (!net::isHttpToken(request.method)) {
    call.reject("failed to parse method: invalid HTTP method");
    return;
  }
  if (auto error = buildHeaders(call, request.headers)) {
    call.reject("failed to generate client: " + *error);
    return;
  }
  request.client = net::pinnedClientBuilder(context.config);
  request.client.maxRedirects = kMaxRedirects;
  request.client.connectTimeout = kPinnedConnectTimeout;

  const auto& method = request.method;
  // For other methods, such as GET, the body argument is ignored, although the schema still
  // requires it.
  if (method == "POST" || method == "PUT" || method == "PATCH") {
    auto bytes = call.bytes("body");
    request.body = std::string(bytes.begin(), bytes.end());
  }

  request.url = call.str("url");
  if (auto error = urlError(request.url)) {
    call.reject("failed to parse url: " + *error);
    return;
  }
  // Callers that do not ask keep the byte arrays of the contract.
  auto encoding = ChunkEncoding::kByteArray;
  if (auto asked = call.optStr("chunk_encoding")) {
    if (*asked != "base64") {
      call.reject("unsupported chunk encoding `" + *asked + "`");
      return;
    }
    encoding = ChunkEncoding::kBase64;
  }
  auto stream = std::make_shared<StreamRequest>(call, context.engine, id, encoding);
  stream->send(std::move(request), false);
}

}  // namespace kivo
