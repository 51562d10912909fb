#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "local_response.h"
#include "sim_options.h"

namespace kivoapi_sim {

// A small in-memory WebDAV server (class 1: GET, HEAD, PUT, DELETE, MKCOL, PROPFIND, OPTIONS)
// with Basic authentication; each user sees a tree of their own.
class WebDavStore {
 public:
  explicit WebDavStore(std::vector<WebDavCredential> users);

  bool enabled() const { return !users_.empty(); }

  // `path` is the decoded path below the server's root, e.g. "/marlo-web/backup.json".
  LocalResponse handle(const std::string& method, const std::string& path,
                       const std::string& authorization, const std::string& depth,
                       const std::string& body);

 private:
  struct Node {
    bool collection = false;
    std::string data;
  };
  using Tree = std::map<std::string, Node>;

  std::string authenticated_user(const std::string& authorization) const;
  static LocalResponse propfind(const Tree& tree, const std::string& path,
                                const std::string& depth);

  std::vector<WebDavCredential> users_;
  std::mutex mutex_;
  std::map<std::string, Tree> trees_;  // user -> path -> node
};

// Collapses repeated and trailing slashes; gives "" for paths that climb with "..".
std::string normalize_dav_path(const std::string& path);

}  // namespace kivoapi_sim
