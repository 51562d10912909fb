/*
 * Serves WebDAV requests from trees held in memory, so stored data lasts only as long as the
 * WebDavStore object. A request passes through handle, which checks that users are configured,
 * answers OPTIONS, authenticates, normalizes the path and only then takes the mutex and picks the
 * user's tree. Each tree is a flat map from normalized path to node, with hierarchy expressed only
 * by path prefixes. PUT, MKCOL and DELETE together keep the rule that every node except "/" has a
 * collection as its parent.
 */
#include "site_pages.h"
#include "webdav_store.h"

#include <openssl/evp.h>

#include <sstream>

#include "credentials.h"

namespace kivoapi_sim {
namespace {

// Gives an empty string for input that is empty, not a multiple of four characters long, or
// rejected by the decoder. The caller then finds no colon and refuses the login.
std::string decode_base64(const std::string& text) {
  if (text.empty() || text.size() % 4 != 0) return {};
  std::string out(text.size() / 4 * 3, '\0');
  int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                               reinterpret_cast<const unsigned char*>(text.data()),
                               static_cast<int>(text.size()));
  if (length < 0) return {};
  // EVP_DecodeBlock counts padding as decoded zero bytes, so they are cut off here. "YTo=" decodes
  // to length 3 with one "=", leaving the two bytes "a:".
  size_t padding = 0;
  if (text.back() == '=') ++padding;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
  out.resize(static_cast<size_t>(length) - padding);
  return out;
}

// Expects a normalized path: "/a/b" gives "/a", and "/a" gives "/" rather than an empty string.
std::string parent_of(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

LocalResponse status_only(int status, const std::string& text) {
  LocalResponse response;
  response.status = status;
  response.body = text;
  return response;
}

}  // namespace

std::string normalize_dav_path(const std::string& path) {
  std::string out;
  std::istringstream parts(path);
  std::string segment;
  while (std::getline(parts, segment, '/')) {
    if (segment.empty() || segment == ".") continue;
    // Any ".." is refused, even one that would stay below the root. The empty result is distinct
    // from "/", which is what an empty path or "//" becomes.
    if (segment == "..") return "";
    out += "/" + segment;
  }
  return out.empty() ? "/" : out;
}

WebDavStore::WebDavStore(std::vector<WebDavCredential> users) : users_(std::move(users)) {}

std::string WebDavStore::authenticated_user(const std::string& authorization) const {
  const std::string prefix = "Basic ";
  if (authorization.rfind(prefix, 0) != 0) return {};
  std::string decoded = decode_base64(authorization.substr(prefix.size()));
  // The first colon separates the two parts, so a password may contain colons but a user name
  // can't.
  auto colon = decoded.find(':');
  if (colon == std::string::npos) return {};
  std::string user = decoded.substr(0, colon);
  std::string password = decoded.substr(colon + 1);
  // The search goes on after a wrong password, so a user name listed twice is accepted with either
  // password and leads to the same tree.
  for (const auto& credential : users_) {
    if (credential.user == user && secrets_equal(credential.password, password)) return user;
  }
  return {};
}

// Runs while handle holds the mutex, since it walks the live tree by reference.
LocalResponse WebDavStore::propfind(const Tree& tree, const std::string& path,
                                    const std::string& depth) {
  auto node = tree.find(path);
  if (node == tree.end()) return status_only(404, "Not Found");
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\">\n";
  auto describe = [&xml](const std::string& href, const Node& item) {
    xml << "<D:response><D:href>" << html_escape(href) << (item.collection && href != "/" ? "/" : "")
        << "</D:href><D:propstat><D:prop>";
    if (item.collection) {
      xml << "<D:resourcetype><D:collection/></D:resourcetype>";
    } else {
      xml << "<D:resourcetype/><D:getcontentlength>" << item.data.size() << "</D:getcontentlength>";
    }
    xml << "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>\n";
  };
  describe(path, node->second);
  // Every depth other than "0", including an empty one or "infinity", lists direct children only.
  if (node->second.collection && depth != "0") {
    std::string prefix = path == "/" ? "/" : path + "/";
    for (const auto& [child_path, child] : tree) {
      // For "/a" the prefix is "/a/": "/a/b" is listed, "/a/b/c" has a further slash and is
      // skipped, and "/ab" doesn't match. The inequality test keeps "/" from listing itself as its
      // own child.
      if (child_path.rfind(prefix, 0) == 0 && child_path != path &&
          child_path.find('/', prefix.size()) == std::string::npos) {
        describe(child_path, child);
      }
    }
  }
  xml << "</D:multistatus>\n";
  LocalResponse response;
  response.status = 207;
  response.body = xml.str();
  response.content_type = "application/xml; charset=utf-8";
  return response;
}

LocalResponse WebDavStore::handle(const std::string& method, const std::string& raw_path,
                                  const std::string& authorization, const std::string& depth,
                                  const std::string& body) {
  if (!enabled()) {
    return status_only(404, "the built-in WebDAV server is off (start with --webdav-user)");
  }
  // Answered before authentication, so a client can discover the supported methods without
  // credentials.
  if (method == "OPTIONS") {
    LocalResponse response = status_only(200, "");
    response.headers = {{"DAV", "1"},
                        {"Allow", "OPTIONS, GET, HEAD, PUT, DELETE, MKCOL, PROPFIND"}};
    return response;
  }
  std::string user = authenticated_user(authorization);
  if (user.empty()) {
    LocalResponse response = status_only(401, "Unauthorized");
    response.headers = {{"WWW-Authenticate", "Basic realm=\"kivoapi-sim\""}};
    return response;
  }
  std::string path = normalize_dav_path(raw_path);
  if (path.empty()) return status_only(400, "Bad path");

  // Held until return, because the tree reference and the iterators below point into shared state.
  std::lock_guard lock(mutex_);
  Tree& tree = trees_[user];
  // The first authenticated request creates the user's tree. Its root must exist for parent checks
  // to succeed on top-level paths.
  tree.try_emplace("/", Node{true, {}});
  auto node = tree.find(path);

  if (method == "GET" || method == "HEAD") {
    if (node == tree.end()) return status_only(404, "Not Found");
    if (node->second.collection) return status_only(200, method == "HEAD" ? "" : "collection");
    LocalResponse response;
    response.content_type = "application/octet-stream";
    response.body = method == "HEAD" ? "" : node->second.data;
    return response;
  }
  if (method == "PROPFIND") return propfind(tree, path, depth);
  if (method == "PUT") {
    if (node != tree.end() && node->second.collection) return status_only(405, "Is a collection");
    // Parents are not created implicitly: PUT to "/a/b" gives 409 until MKCOL has made "/a".
    auto parent = tree.find(parent_of(path));
    if (parent == tree.end() || !parent->second.collection) return status_only(409, "Conflict");
    bool existed = node != tree.end();
    tree[path] = Node{false, body};
    return status_only(existed ? 204 : 201, existed ? "" : "Created");
  }
  if (method == "MKCOL") {
    if (node != tree.end()) return status_only(405, "Method Not Allowed");
    if (!body.empty()) return status_only(415, "Unsupported Media Type");
    auto parent = tree.find(parent_of(path));
    if (parent == tree.end() || !parent->second.collection) return status_only(409, "Conflict");
    tree[path] = Node{true, {}};
    return status_only(201, "Created");
  }
  if (method == "DELETE") {
    if (node == tree.end() || path == "/") return status_only(404, "Not Found");
    // The trailing slash limits the match to descendants, so deleting "/a" removes "/a/b" but
    // keeps "/ab".
    std::string prefix = path + "/";
    for (auto it = tree.begin(); it != tree.end();) {
      it = (it->first == path || it->first.rfind(prefix, 0) == 0) ? tree.erase(it) : std::next(it);
    }
    return status_only(204, "");
  }
  return status_only(405, "Method Not Allowed");
}

}  // namespace kivoapi_sim
