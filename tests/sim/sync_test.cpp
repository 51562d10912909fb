/*
 * These tests drive the simulator's backup-sync routes over HTTP: the /api/webdav and /api/upstash
 * proxies, and the /dav and /upstash servers built into the same simulator. A proxied request
 * names its target in the endpoint query parameter and may name another HTTP method in
 * proxy_method, while its Authorization header carries the target's credentials. Each fixture test
 * has its own simulator, so a test must create the collections it writes to. Clients take an empty
 * token because the default argument is the developer token, which these routes do not use.
 */
#include <openssl/evp.h>

#include <thread>

#include "sim_fixture.h"

namespace kivoapi_sim::testing {
namespace {

// Base64 turns every 3 bytes, or a final part of them, into 4 characters, and EVP_EncodeBlock also
// writes a terminating NUL, hence the extra byte. "alice:wonderland" has 16 bytes, so the buffer
// is 4 * 6 + 1 = 25 and the returned length is 24; the resize drops the NUL, which must not reach
// the header.
std::string basic(const std::string& user, const std::string& password) {
  std::string plain = user + ":" + password;
  std::string out(4 * ((plain.size() + 2) / 3) + 1, '\0');
  int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                               reinterpret_cast<const unsigned char*>(plain.data()),
                               static_cast<int>(plain.size()));
  out.resize(static_cast<size_t>(length));
  return "Basic " + out;
}

class SyncTest : public SimTest {
 protected:
  // The extra text is appended as it stands, so it must begin with "&".
  std::string dav_query(const std::string& extra = "") const {
    // The page appends the endpoint as typed, without encoding it.
    return "?endpoint=" + sim_.base() + "/dav" + extra;
  }
  httplib::Headers dav_auth(const std::string& password = kDavPassword) const {
    return {{"authorization", basic(kDavUser, password)}};
  }
  std::string upstash_query() const { return "?endpoint=" + sim_.base() + "/upstash"; }
  httplib::Headers upstash_auth(const std::string& token = kUpstashToken) const {
    return {{"Authorization", "Bearer " + token}};
  }
};

// Walks through one backup in the order the server needs: create the collection, write the file,
// read it back, overwrite it, then list the collection.
TEST_F(SyncTest, WebDavProxyStoresBackupInBuiltInServer) {
  auto client = sim_.client("");
  auto check =
      client->Get(("/api/webdav/marlo-web" + dav_query("&proxy_method=MKCOL")).c_str(), dav_auth());
  EXPECT_EQ(check->status, 201);
  // MKCOL on an existing collection answers 405, so repeating it before each sync is harmless.
  EXPECT_EQ(
      client->Get(("/api/webdav/marlo-web" + dav_query("&proxy_method=MKCOL")).c_str(), dav_auth())
          ->status,
      405);  // already there: still a successful check for the page

  std::string path = "/api/webdav/marlo-web/backup.json" + dav_query();
  // The non-ASCII note makes the later equality check cover UTF-8 bytes as well as plain JSON.
  std::string backup = R"({"chat-marlo-store":{"sessions":[]},"note":"đồng bộ"})";
  EXPECT_EQ(client->Put(path.c_str(), dav_auth(), backup, "application/json")->status, 201);
  auto read = client->Get(path.c_str(), dav_auth());
  ASSERT_EQ(read->status, 200);
  EXPECT_EQ(read->body, backup);
  // A first PUT answers 201 and an overwrite 204; the next read proves that the old content was
  // replaced.
  EXPECT_EQ(client->Put(path.c_str(), dav_auth(), "{}", "application/json")->status, 204);
  EXPECT_EQ(client->Get(path.c_str(), dav_auth())->body, "{}");

  // PROPFIND travels in proxy_method on an ordinary GET, and success is 207 Multi-Status, not 200.
  auto listing = client->Get(
      ("/api/webdav/marlo-web" + dav_query("&proxy_method=PROPFIND")).c_str(), dav_auth());
  EXPECT_EQ(listing->status, 207);
  EXPECT_NE(listing->body.find("/marlo-web/backup.json"), std::string::npos);
}

TEST_F(SyncTest, WebDavFailuresAreHttpStatuses) {
  auto client = sim_.client("");
  std::string missing = "/api/webdav/marlo-web/backup.json" + dav_query();
  EXPECT_EQ(client->Get(missing.c_str(), dav_auth())->status, 404);
  // The collection was not created in this test, so a write into it is a conflict (409), while the
  // read above is a plain 404.
  EXPECT_EQ(client->Put(missing.c_str(), dav_auth(), "{}", "application/json")->status, 409);
  auto refused = client->Get(missing.c_str(), dav_auth("wrong"));
  EXPECT_EQ(refused->status, 401);
  EXPECT_EQ(client->Get(missing.c_str())->status, 401);
  // A path that climbs out with ".." is refused as a bad request, even with valid credentials.
  EXPECT_EQ(client->Get(("/api/webdav/../etc" + dav_query()).c_str(), dav_auth())->status, 400);
}

TEST_F(SyncTest, UpstashProxyReachesBuiltInEndpointOverHttp) {
  auto client = sim_.client("");
  // Replacing 8 one-byte letters with the 7 bytes of "đồng" leaves exactly 1,000,000 bytes, so the
  // test covers a large chunk and UTF-8 text together.
  std::string value(1'000'001, 'a');
  value.replace(10, 8, "đồng");  // multi-byte text survives the round trip
  auto set = client->Post(("/api/upstash/set/marlo-web-chunk-0/" + upstash_query()).c_str(),
                          upstash_auth(), value, "text/plain");
  ASSERT_EQ(set->status, 200);
  EXPECT_EQ(nlohmann::json::parse(set->body)["result"], "OK");
  auto get = client->Get(("/api/upstash/get/marlo-web-chunk-0/" + upstash_query()).c_str(),
                         upstash_auth());
  ASSERT_EQ(get->status, 200);
  EXPECT_EQ(nlohmann::json::parse(get->body)["result"], value);

  // A key that was not set is a success with a null result, so a caller has to look at the result
  // and not at the status.
  auto absent = client->Get(("/api/upstash/get/marlo-web-chunk-count/" + upstash_query()).c_str(),
                            upstash_auth());
  EXPECT_EQ(absent->status, 200);
  EXPECT_TRUE(nlohmann::json::parse(absent->body)["result"].is_null());
  auto refused =
      client->Get(("/api/upstash/get/x/" + upstash_query()).c_str(), upstash_auth("bad-token-123"));
  EXPECT_EQ(refused->status, 401);
}

// Another WebDAV-like server, to see exactly what the proxy sends.
class RecordingServer {
 public:
  // One handler serves GET, PUT and DELETE and keeps the last request. POST has no handler, so a
  // proxy that failed to translate the method would not get the 207 back.
  RecordingServer() {
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
      method_ = req.method;
      path_ = req.path;
      authorization_ = req.get_header_value("Authorization");
      body_ = req.body;
      res.status = 207;
      res.set_content("<multistatus/>", "application/xml");
    };
    server_.Get(".*", record);
    server_.Put(".*", record);
    server_.Delete(".*", record);
    // Binding comes before the thread starts, so port_ is already set when url() is called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // stop() makes listen_after_bind return; without it join() would wait forever, and destroying a
  // thread that is still joinable would end the program.
  ~RecordingServer() {
    server_.stop();
    thread_.join();
  }
  std::string url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/remote.php/dav";
  }
  // Written on the server's side while it handles a request, so read them only after the proxied
  // call has returned.
  std::string method_, path_, authorization_, body_;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(SyncTest, ProxyForwardsMethodHeadersAndBodyToTheEndpoint) {
  RecordingServer remote;
  auto client = sim_.client("");
  // The POST with a lower-case "put" must arrive as PUT, and the slash after the endpoint must not
  // become a double slash in the joined path.
  auto res = client->Post(
      ("/api/webdav/marlo-web/backup.json?endpoint=" + remote.url() + "/&proxy_method=put").c_str(),
      dav_auth(), "payload", "application/json");
  ASSERT_EQ(res->status, 207);
  EXPECT_EQ(res->body, "<multistatus/>");
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/xml");
  EXPECT_EQ(remote.method_, "PUT");
  EXPECT_EQ(remote.path_, "/remote.php/dav/marlo-web/backup.json");
  EXPECT_EQ(remote.authorization_, basic(kDavUser, kDavPassword));
  EXPECT_EQ(remote.body_, "payload");
}

TEST_F(SyncTest, ProxyRefusesBadEndpoints) {
  auto client = sim_.client("");
  // The cases are no endpoint, an empty one, two schemes other than HTTP, and a method that
  // decodes to "GET X". The last names a port where nothing is expected to listen, so its 400
  // shows that the method is checked before connecting.
  for (const std::string query :
       {"", "?endpoint=", "?endpoint=ftp://example.com/dav", "?endpoint=file:///etc/passwd",
        "?endpoint=http://127.0.0.1:1/dav&proxy_method=GET%20X"}) {
    auto res = client->Get(("/api/webdav/marlo-web" + query).c_str());
    EXPECT_EQ(res->status, 400) << query;
    EXPECT_TRUE(nlohmann::json::parse(res->body)["error"]["message"].is_string());
  }
  // A well-formed endpoint that cannot be reached is a gateway error, 502, still with a JSON
  // message.
  auto unreachable = client->Get("/api/upstash/get/x/?endpoint=http://127.0.0.1:1/upstash");
  EXPECT_EQ(unreachable->status, 502);
  EXPECT_TRUE(nlohmann::json::parse(unreachable->body)["error"]["message"].is_string());
}

TEST_F(SyncTest, CrossOriginPagesMayCallTheProxies) {
  httplib::Headers preflight = {{"Origin", "kivoapi://localhost"},
                                {"Access-Control-Request-Method", "PUT"},
                                {"Access-Control-Request-Headers", "authorization"}};
  // The preflight carries no credentials, as in browsers, and must still succeed. The requested
  // header is named in the answer because a "*" there does not cover Authorization.
  auto res = sim_.client("")->Options("/api/webdav/marlo-web/backup.json", preflight);
  EXPECT_EQ(res->status, 204);
  EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "*");
  EXPECT_EQ(res->get_header_value("Access-Control-Allow-Headers"), "authorization");
  EXPECT_NE(res->get_header_value("Access-Control-Allow-Methods").find("PUT"), std::string::npos);
  // The real answer needs the origin header too, or the page could not read it after a good
  // preflight.
  auto get =
      sim_.client("")->Get(("/api/upstash/get/x/" + upstash_query()).c_str(), upstash_auth());
  EXPECT_EQ(get->get_header_value("Access-Control-Allow-Origin"), "*");
}

// Talks to /dav without the proxy, with a POST standing in for MKCOL through the override header.
TEST_F(SyncTest, BuiltInWebDavAcceptsMethodOverride) {
  auto client = sim_.client("");
  httplib::Headers headers = dav_auth();
  headers.emplace("X-HTTP-Method-Override", "MKCOL");
  EXPECT_EQ(client->Post("/dav/direct", headers, "", "text/plain")->status, 201);
  EXPECT_EQ(client->Put("/dav/direct/file.txt", dav_auth(), "x", "text/plain")->status, 201);
  // Deleting the collection removes what is inside it, which the following 404 confirms.
  EXPECT_EQ(client->Delete("/dav/direct", dav_auth())->status, 204);
  EXPECT_EQ(client->Get("/dav/direct/file.txt", dav_auth())->status, 404);
}

// With no users and no tokens configured the routes answer 404 and not 401, as if they did not
// exist.
TEST(SimSync, BuiltInServersAreOffWithoutCredentials) {
  SimOptions options = Sim::default_options();
  options.webdav_users.clear();
  options.upstash_tokens.clear();
  Sim sim(options);
  auto client = sim.client("");
  EXPECT_EQ(client->Get("/dav/x", {{"authorization", basic("a", "b")}})->status, 404);
  EXPECT_EQ(client->Get("/upstash/get/x", {{"Authorization", "Bearer anything-at-all"}})->status,
            404);
}

}  // namespace
}  // namespace kivoapi_sim::testing
