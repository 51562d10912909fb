/*
 * Runs HTTP transfers on one thread around a curl multi handle. start() puts a Transfer into
 * pending_ under the mutex and wakes that thread; run() moves it to active_, lets curl work and
 * passes ended handles to finish(). From inside curl_multi_perform, header lines go through the
 * head parser and body bytes go on to onData; onDone comes last, from finish(). The mutex guards
 * pending_, while active_ belongs to the engine thread until the destructor has joined it.
 */
#include "net/http_engine.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>

#include "net/response_head_parser.h"

namespace kivo::net {

namespace {

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool hasHeader(const HeaderList& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& h) { return sameName(h.first, name); });
}

// Rethrows the exception being handled to learn its type, so it may be called only inside a catch
// block; elsewhere the bare throw would end the program.
void reportCallbackFailure(const char* where) {
  try {
    throw;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "HTTP engine: %s callback failed: %s\n", where, e.what());
  } catch (...) {
    std::fprintf(stderr, "HTTP engine: %s callback failed\n", where);
  }
}

}  // namespace

// Owns what curl refers to by raw pointer during a transfer: the error buffer, the header lists,
// the request body and the object itself as callback data. It lives behind a unique_ptr, so its
// address stays the same while it moves from pending_ to active_.
struct HttpEngine::Transfer {
  HttpRequest request;
  TransferHandlers handlers;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  curl_slist* connectToList = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  ResponseHeadParser headParser;
  bool headDelivered = false;
  std::size_t bodyBytes = 0;
  bool bodyTooLarge = false;

  Transfer(HttpRequest r, TransferHandlers h)
      : request(std::move(r)), handlers(std::move(h)), headParser(request.client.followRedirects) {}

  ~Transfer() {
    // The handle goes before the lists, because it refers to them until it is cleaned up.
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headerList);
    curl_slist_free_all(connectToList);
  }

  void deliverHead(ResponseHead head) {
    if (headDelivered) return;
    // The head can come from its closing blank line, from the first body piece or from finish();
    // the first of these wins. The flag is set before the callback, so an onHead that throws is
    // not called a second time.
    headDelivered = true;
    char* url = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url);
    head.url = url ? url : request.url;
    if (handlers.onHead) handlers.onHead(head);
  }

  static size_t onHeaderLine(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    size_t length = size * count;
    // An exception must not unwind through curl's C frames. It is logged and the full length is
    // still returned, so the transfer goes on.
    try {
      if (auto head = transfer->headParser.feed(std::string_view(data, length)))
        transfer->deliverHead(*head);
    } catch (...) {
      reportCallbackFailure("head");
    }
    return length;
  }

  static size_t onBody(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    size_t length = size * count;
    std::size_t cap = transfer->request.client.maxBodyBytes;
    // Comparing with the room left avoids a sum that could overflow: with a cap of 100 and 90
    // bytes received, a piece of 10 passes and one of 11 is refused whole. A cap of 0 skips the
    // check.
    if (cap && length > cap - std::min(cap, transfer->bodyBytes)) {
      transfer->bodyTooLarge = true;
      return 0;  // curl ends the transfer with a write error
    }
    transfer->bodyBytes += length;
    try {
      // Body bytes may arrive while the parser has not yet accepted a block as final; the block
      // read so far then goes out, so that onHead still precedes onData.
      if (!transfer->headDelivered) transfer->deliverHead(transfer->headParser.current());
      if (transfer->handlers.onData) transfer->handlers.onData(std::string_view(data, length));
    } catch (...) {
      reportCallbackFailure("body");
    }
    return length;
  }

  void appendHeader(const std::string& name, const std::string& value) {
    // curl drops "Name:" lines and sends "Name;" as a header with an empty value.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    headerList = curl_slist_append(headerList, line.c_str());
  }

  void configure() {
    easy = curl_easy_init();
    const auto& r = request;
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    // Keeps curl from using signals for its timeouts, which would not suit a process with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    // Only web requests, also after a redirect: a Location must not read local files.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Behind a tunnelling proxy, the reply to CONNECT would otherwise reach the head parser and
    // pass for the server's head.
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);

    // 0 keeps curl's own connect limit.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(r.client.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(r.client.totalTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, r.client.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, r.client.maxRedirects);
    // This limit lets curl refuse a body whose announced length is too large; onBody counts the
    // bytes for answers that announce none.
    if (r.client.maxBodyBytes)
      curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                       static_cast<curl_off_t>(r.client.maxBodyBytes));
    for (const auto& entry : r.client.connectTo)
      connectToList = curl_slist_append(connectToList, entry.c_str());
    if (connectToList) curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectToList);

    for (const auto& [name, value] : r.headers) appendHeader(name, value);
    // curl would otherwise add headers the caller never asked for.
    if (!hasHeader(r.headers, "expect")) headerList = curl_slist_append(headerList, "Expect:");
    if (r.body) {
      if (!hasHeader(r.headers, "content-type"))
        headerList = curl_slist_append(headerList, "Content-Type:");
      // curl does not copy these bytes, so they must stay in the Transfer's request until the
      // handle is gone. The explicit size lets a body hold zero bytes or be empty.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body->size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body->data());
      // POSTFIELDS already selects POST; for another method, such as PUT, only the verb in the
      // request line is replaced.
      if (r.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    } else if (r.method == "HEAD") {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (r.method == "GET") {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
  }
};

HttpEngine::HttpEngine() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
  // Started last, because run() uses multi_ at once.
  thread_ = std::thread([this] { run(); });
}

// Must not run on the engine thread, which it joins. After the join active_ can be used without a
// lock, and each easy handle leaves the multi handle before either is cleaned up. Transfers still
// open end without a call to onDone.
HttpEngine::~HttpEngine() {
  stopping_ = true;
  curl_multi_wakeup(multi_);
  thread_.join();
  for (auto& transfer : active_) curl_multi_remove_handle(multi_, transfer->easy);
  active_.clear();
  curl_multi_cleanup(multi_);
}

HttpEngine& HttpEngine::shared() {
  static auto* engine = new HttpEngine();
  return *engine;
}

void HttpEngine::start(HttpRequest request, TransferHandlers handlers) {
  auto transfer = std::make_unique<Transfer>(std::move(request), std::move(handlers));
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(transfer));
  }
  // A wakeup sent while the thread is not polling makes its next poll return at once, so a request
  // started from a callback does not wait out the timeout.
  curl_multi_wakeup(multi_);
}

void HttpEngine::addPending() {
  std::vector<std::unique_ptr<Transfer>> fresh;
  {
    std::lock_guard lock(mutex_);
    // The swap keeps the lock short: configuring happens outside it, and start() is not held up
    // meanwhile.
    fresh.swap(pending_);
  }
  for (auto& transfer : fresh) {
    transfer->configure();
    curl_multi_add_handle(multi_, transfer->easy);
    active_.push_back(std::move(transfer));
  }
}

void HttpEngine::finish(void* easy, int result) {
  auto it =
      std::find_if(active_.begin(), active_.end(), [&](const auto& t) { return t->easy == easy; });
  if (it == active_.end()) return;
  // Taking the transfer out of active_ keeps it alive to the end of this function, callbacks
  // included, and then frees it.
  std::unique_ptr<Transfer> transfer = std::move(*it);
  active_.erase(it);
  curl_multi_remove_handle(multi_, transfer->easy);

  auto code = static_cast<CURLcode>(result);
  std::optional<std::string> error;
  // Both ways of passing the limit, counted in onBody or announced by the server, give the same
  // text instead of curl's own.
  if (transfer->bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    error = "the response body is larger than " +
            std::to_string(transfer->request.client.maxBodyBytes) + " bytes";
  } else if (code != CURLE_OK) {
    error = transfer->errorBuffer[0] ? std::string(transfer->errorBuffer)
                                     : std::string(curl_easy_strerror(code));
  }
  try {
    // A response without a body still has a head, which may not end in a blank line.
    if (!error && !transfer->headDelivered) {
      ResponseHead head = transfer->headParser.current();
      long status = 0;
      curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
      // curl's status replaces the parsed one unless curl has none to report.
      if (status) head.status = status;
      transfer->deliverHead(head);
    }
    if (transfer->handlers.onDone) transfer->handlers.onDone(error);
  } catch (...) {
    reportCallbackFailure("completion");
  }
}

void HttpEngine::run() {
  auto* multi = static_cast<CURLM*>(multi_);
  while (!stopping_) {
    addPending();
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      // Handle and result are passed by value, since removing the handle in finish() invalidates
      // the message.
      if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
    }
    // Returns on socket activity, a curl timeout or a wakeup, and after one second at the latest.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
}

}  // namespace kivo::net
