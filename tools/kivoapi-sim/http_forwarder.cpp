/*
 * Sends one HTTP request through libcurl and passes the answer on while it arrives. Header lines
 * are scanned for the content type; the first body bytes trigger the head callback, and then each
 * block goes to the data callback. The caller can stop the transfer from the data callback or
 * through a separate polling function. A second entry point uses the same path to collect the
 * whole answer in memory.
 */
#include "http_forwarder.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace kivoapi_sim {
namespace {

// Shared by the curl callbacks during one transfer. The pointers refer to the caller's functions,
// so it must not outlive forward_streaming().
struct Transfer {
  const std::function<void(const ForwardHead&)>* on_head = nullptr;
  const std::function<bool(const char*, size_t)>* on_data = nullptr;
  const std::function<bool()>* keep_going = nullptr;
  CURL* handle = nullptr;
  bool head_sent = false;
  std::string content_type;
};

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::string line(data, size * count);
  std::string lower = line;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Header names ignore case, so the lowercase copy is used for matching, while the value is cut
  // from the original line. The prefix is 13 characters long, and the trailing line break is
  // trimmed off.
  if (lower.rfind("content-type:", 0) == 0) {
    std::string value = line.substr(13);
    value.erase(0, value.find_first_not_of(" \t"));
    value.erase(value.find_last_not_of(" \t\r\n") + 1);
    transfer->content_type = value;
  }
  return size * count;
}

// Delivers the head at most once. Waiting for the first body block means the status and content
// type are known by then.
void send_head_once(Transfer& transfer) {
  if (transfer.head_sent) return;
  transfer.head_sent = true;
  long status = 0;
  curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
  (*transfer.on_head)(ForwardHead{static_cast<int>(status), transfer.content_type});
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  send_head_once(*transfer);
  // Returning fewer bytes than were offered makes curl stop with CURLE_WRITE_ERROR, so this is how
  // on_data cancels.
  return (*transfer->on_data)(data, size * count) ? size * count : 0;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  return (*transfer->keep_going)() ? 0 : 1;
}

}  // namespace

// Returns an empty string on success and also when the caller stopped the transfer after the head;
// otherwise curl's error text. An HTTP status such as 404 is not an error here and arrives through
// on_head.
std::string forward_streaming(const ForwardRequest& request,
                              const std::function<void(const ForwardHead&)>& on_head,
                              const std::function<bool(const char*, size_t)>& on_data,
                              const std::function<bool()>& keep_going) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
  if (!handle) return "cannot create an HTTP client";
  Transfer transfer{&on_head, &on_data, &keep_going, handle.get(), false, {}};
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers) {
    headers = curl_slist_append(headers, (name + ": " + value).c_str());
  }
  // curl would otherwise add "Expect: 100-continue" to large bodies, which some servers
  // answer badly.
  headers = curl_slist_append(headers, "Expect:");
  CURL* curl = handle.get();
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, request.timeout_secs);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  // Progress calls are off by default in curl. They are enabled only for a callable keep_going, as
  // invoking an empty std::function throws.
  if (keep_going) {
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  }
  if (request.method == "HEAD") {
    // Without this, curl would wait for the body that a HEAD answer announces but doesn't send.
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (!request.body.empty() || request.method == "POST" || request.method == "PUT") {
    // curl doesn't copy this buffer, so request.body must stay unchanged until the transfer ends.
    // The explicit size lets the body contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
  }
  CURLcode code = curl_easy_perform(curl);
  curl_slist_free_all(headers);
  // A stop before the head was delivered is still reported as an error, because the caller has
  // received no answer at all.
  bool cancelled =
      (code == CURLE_WRITE_ERROR || code == CURLE_ABORTED_BY_CALLBACK) && transfer.head_sent;
  if (code != CURLE_OK && !cancelled) {
    return curl_easy_strerror(code);
  }
  send_head_once(transfer);  // answers without a body
  return {};
}

ForwardResult forward_request(const ForwardRequest& request) {
  ForwardResult result;
  result.error = forward_streaming(
      request, [&](const ForwardHead& head) { result.head = head; },
      [&](const char* data, size_t size) {
        result.body.append(data, size);
        return true;
      });
  return result;
}

}  // namespace kivoapi_sim
