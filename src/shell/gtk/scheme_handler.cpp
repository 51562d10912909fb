/*
 * Answers requests for the app's own scheme from the assets embedded in the program. WebKit calls
 * serve for each such request; it reduces the URI to a path, looks that up and finishes the
 * request with either a stream or a not-found error. registerAppScheme has to run on a context
 * before its views load the page.
 */
#include "shell/gtk/scheme_handler.h"

#include <string>

#include "assets/asset_store.h"

namespace kivo::shell {

namespace {

constexpr const char* kScheme = "kivoapi";

// Path of a kivoapi://localhost/... URI without its query or fragment.
std::string requestPath(WebKitURISchemeRequest* request) {
  std::string uri = webkit_uri_scheme_request_get_uri(request);
  auto start = uri.find("://");
  start = start == std::string::npos ? 0 : uri.find('/', start + 3);
  if (start == std::string::npos) return "/";
  std::string path = uri.substr(start);
  return path.substr(0, path.find_first_of("?#"));
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  std::string path = requestPath(request);
  auto asset = assets::AssetStore::embedded().get(path);
  if (!asset) {
    GError* error =
        g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Asset %s not found", path.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The bytes move to the heap so that the stream can read them without a copy after this function
  // returns; the free function deletes the vector with the last reference.
  auto* bytes = new std::vector<std::uint8_t>(std::move(asset->bytes));
  const auto size = static_cast<gint64>(bytes->size());
  GBytes* data = g_bytes_new_with_free_func(
      bytes->data(), bytes->size(),
      [](gpointer owner) { delete static_cast<std::vector<std::uint8_t>*>(owner); }, bytes);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
  // The stream holds its own reference to the data.
  g_bytes_unref(data);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_content_type(response, asset->contentType.c_str());
  // fetch() only sees Content-Type when it is also a header; setting headers
  // replaces them all, so every header the page needs goes here.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", asset->contentType.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  // The response takes ownership of the headers, so they are not freed here.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

void registerAppScheme(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kScheme, serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

}  // namespace kivo::shell
