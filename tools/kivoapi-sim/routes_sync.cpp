/*
 * Gives clients access to WebDAV and Upstash storage, remote or built in. The /api routes are
 * proxies: they read the target from the query string, check it, and then either serve it
 * in-process or forward it. The /dav and /upstash routes call the built-in servers directly. A
 * proxied WebDAV URL that points back at this simulator ends up in the same handler as /dav, so
 * both ways work on the same data.
 */
#include <algorithm>
#include <cctype>

#include "device_auth.h"
#include "http_forwarder.h"
#include "http_helpers.h"
#include "routes.h"

namespace kivoapi_sim {

namespace {

// Only these request headers travel to the target; cookies and others stay behind.
const char* kForwardedHeaders[] = {"Authorization", "Content-Type", "Depth",
                                   "Destination",   "Overwrite",    "Accept"};

// Encodes the pieces between slashes and keeps the slashes. "notes/a b/" splits into "notes", "a
// b" and an empty last piece, so the closing slash survives; that is why the loop also runs when
// start equals the size.
std::string encode_path(const std::string& path) {
  std::string out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string segment =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    out += url_encode(segment);
    if (slash == std::string::npos) break;
    out += "/";
    start = slash + 1;
  }
  return out;
}

// Allows 1 to 20 capital letters, so spaces and line breaks cannot get into the request line.
// Callers convert to upper case first.
bool is_method_token(const std::string& method) {
  return !method.empty() && method.size() <= 20 &&
         std::all_of(method.begin(), method.end(), [](unsigned char c) { return std::isupper(c); });
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The part of `url` below `origin` + "/dav", when the URL points at this simulator's
// built-in WebDAV server.
std::optional<std::string> own_dav_path(const SimContext& context, const std::string& url) {
  // Clients may know the simulator by its public origin or by the address it listens on, so both
  // are tried.
  for (const std::string& origin : {context.origin, context.listen_url}) {
    std::string prefix = origin + "/dav";
    // The character after the prefix must be a slash or the end, otherwise a path such as /davos
    // would count as ours.
    if (url.rfind(prefix, 0) == 0 && (url.size() == prefix.size() || url[prefix.size()] == '/')) {
      std::string rest = url.substr(prefix.size());
      // Undoes encode_path(). The query is cut off before decoding, so an encoded question mark
      // stays part of the name, and false keeps a plus sign as it is. "/dav/a%20b?x=1" gives "/a
      // b".
      return httplib::detail::decode_url(rest.substr(0, rest.find('?')), false);
    }
  }
  return std::nullopt;
}

struct ProxyTarget {
  std::string method;
  std::string url;
};

// The endpoint comes from the query string; only http and https targets are forwarded.
std::optional<ProxyTarget> proxy_target(const httplib::Request& req, httplib::Response& res,
                                        bool allow_method_override) {
  std::string endpoint = req.get_param_value("endpoint");
  // A missing parameter is an empty string and fails this prefix test too.
  if (endpoint.rfind("http://", 0) != 0 && endpoint.rfind("https://", 0) != 0) {
    send_error(res, 400, "the endpoint query parameter must be an http:// or https:// URL");
    return std::nullopt;
  }
  while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
  std::string method = req.method;
  // Lets a client send PROPFIND or MKCOL inside an ordinary request; "propfind" is accepted and
  // raised to capitals.
  if (allow_method_override && req.has_param("proxy_method")) {
    method = upper(req.get_param_value("proxy_method"));
    if (!is_method_token(method)) {
      send_error(res, 400, "proxy_method must be an HTTP method name");
      return std::nullopt;
    }
  }
  // Trailing slashes were removed above, so exactly one joins the two parts. Query parameters of
  // the proxy request are not carried over.
  return ProxyTarget{method, endpoint + "/" + encode_path(req.matches[1].str())};
}

void relay(SimContext& context, const httplib::Request& req, httplib::Response& res,
           const ProxyTarget& target) {
  // Answered without a network request to ourselves, which also allows methods that the HTTP
  // library does not receive.
  if (auto dav_path = own_dav_path(context, target.url)) {
    return send_local(
        res, context.webdav.handle(target.method, *dav_path, req.get_header_value("Authorization"),
                                   req.get_header_value("Depth"), req.body));
  }
  ForwardRequest forward{target.method, target.url, {}, req.body, 60};
  for (const char* name : kForwardedHeaders) {
    if (req.has_header(name)) forward.headers.push_back({name, req.get_header_value(name)});
  }
  ForwardResult result = forward_request(forward);
  // Covers requests that got no usable answer. An error status from the target is no failure here
  // and is passed on below unchanged.
  if (!result.error.empty()) {
    return send_error(res, 502, "proxy request failed: " + result.error, "proxy_error");
  }
  // Just the status, body and content type return to the client; other response headers are
  // dropped.
  res.status = result.head.status;
  res.set_content(result.body, result.head.content_type.empty() ? "application/octet-stream"
                                                                : result.head.content_type);
}

}  // namespace

void register_sync_routes(httplib::Server& server, SimContext& context) {
  auto webdav_proxy = [&context](const httplib::Request& req, httplib::Response& res) {
    // On refusal proxy_target() has already written the reply, so there is nothing left to do.
    if (auto target = proxy_target(req, res, true)) relay(context, req, res, *target);
  };
  auto upstash_proxy = [&context](const httplib::Request& req, httplib::Response& res) {
    // Upstash requests keep their real method; proxy_method is ignored for them.
    if (auto target = proxy_target(req, res, false)) relay(context, req, res, *target);
  };
  const std::string webdav_pattern = R"(/api/webdav/(.*))";
  const std::string upstash_pattern = R"(/api/upstash/(.*))";
  server.Get(webdav_pattern, webdav_proxy);
  server.Put(webdav_pattern, webdav_proxy);
  server.Post(webdav_pattern, webdav_proxy);
  server.Delete(webdav_pattern, webdav_proxy);
  server.Get(upstash_pattern, upstash_proxy);
  server.Post(upstash_pattern, upstash_proxy);

  // Built-in WebDAV. The HTTP library only receives standard methods, so MKCOL and PROPFIND
  // come through the proxy (served in-process) or as POST with X-HTTP-Method-Override.
  auto dav = [&context](const httplib::Request& req, httplib::Response& res) {
    std::string method = req.method;
    // The header's value takes the place of POST, while other methods go through as received.
    if (method == "POST") method = upper(req.get_header_value("X-HTTP-Method-Override"));
    // The group is unmatched for a bare "/dav", which means the root.
    std::string path = req.matches[1].matched ? req.matches[1].str() : "/";
    send_local(res, context.webdav.handle(method, path, req.get_header_value("Authorization"),
                                          req.get_header_value("Depth"), req.body));
  };
  const std::string dav_pattern = R"(/dav(/.*)?)";
  server.Get(dav_pattern, dav);
  server.Put(dav_pattern, dav);
  server.Post(dav_pattern, dav);
  server.Delete(dav_pattern, dav);

  auto upstash = [&context](const httplib::Request& req, httplib::Response& res) {
    // The captured path keeps its leading slash, so "/upstash/get/k" arrives as "/get/k". The
    // method is not passed, so GET and POST differ only in their body.
    send_local(res, context.upstash.handle(req.matches[1].str(),
                                           req.get_header_value("Authorization"), req.body));
  };
  server.Get(R"(/upstash(/.*))", upstash);
  server.Post(R"(/upstash(/.*))", upstash);
}

}  // namespace kivoapi_sim
