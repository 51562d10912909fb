#include "shell/http_facility.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace kivo::shell {

namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

struct Collected {
  std::string body;
  std::map<std::string, std::string> headers;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  static_cast<Collected*>(user)->body.append(data, size * count);
  return size * count;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* collected = static_cast<Collected*>(user);
  std::string line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    // A new response head (after a redirect) replaces the previous one.
    collected->headers.clear();
    return size * count;
  }
  auto colon = line.find(':');
  if (colon == std::string::npos) return size * count;
  std::string name = lower(line.substr(0, colon));
  std::string value = line.substr(colon + 1);
  value.erase(0, value.find_first_not_of(" \t"));
  value.erase(value.find_last_not_of(" \t\r\n") + 1);
  collected->headers[name] = value;
  return size * count;
}

}  // namespace

std::optional<std::string> checkHttpFacilityUrl(const std::string& url) {
  std::string scheme = lower(url.substr(0, url.find(':')));
  if (url.find("://") == std::string::npos || (scheme != "http" && scheme != "https"))
    return "url not allowed: only http and https requests can be made";
  return std::nullopt;
}

void performHttpFacilityRequest(const HttpFacilityRequest& request,
                                const std::function<void(bridge::Answer)>& done) {
  if (auto error = checkHttpFacilityUrl(request.url)) {
    done({false, nullptr, *error});
    return;
  }
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    done({false, nullptr, "cannot create an HTTP client"});
    return;
  }
  Collected collected;
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers)
    headers = curl_slist_append(headers, (name + ": " + value).c_str());
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  if (request.method == "HEAD") curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  if (request.body) {
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body->data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
  }
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 10L);
  if (request.timeoutSecs && *request.timeoutSecs > 0)
    curl_easy_setopt(h, CURLOPT_TIMEOUT, *request.timeoutSecs);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &collected);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &collected);
  CURLcode code = curl_easy_perform(h);
  curl_slist_free_all(headers);
  if (code != CURLE_OK) {
    done({false, nullptr, std::string("request failed: ") + curl_easy_strerror(code)});
    return;
  }
  long status = 0;
  char* effective = nullptr;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective);
  bridge::Json headerJson = bridge::Json::object();
  for (const auto& [name, value] : collected.headers) headerJson[name] = value;
  bridge::Json result = {{"status", status},
                         {"headers", headerJson},
                         {"data", std::move(collected.body)},
                         {"url", effective ? effective : request.url}};
  done({true, std::move(result), {}});
}

}  // namespace kivo::shell
