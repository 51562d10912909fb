/*
 * Exercises the browser sign-in flow: /device/authorize hands out a page address, opening that
 * page redirects to the client's loopback address with a code and the state, and /device/callback
 * trades the code for a token and a user record. Each step needs a value from the answer before
 * it, so the order is fixed. The first test plays every role, with LoopbackListener receiving the
 * redirect, while others read the Location header without following it. Expiry is tested by moving
 * the simulated clock rather than by waiting.
 */
#include <thread>

#include "sim_fixture.h"

namespace kivoapi_sim::testing {
namespace {

nlohmann::json authorize_body(const std::string& redirect_uri, const std::string& state = "s1") {
  return {
      {"client_name", "KivoAPI Chat (Windows)"}, {"redirect_uri", redirect_uri}, {"state", state}};
}

// Stands in for the desktop host's loopback listener: records the callback query.
class LoopbackListener {
 public:
  // The port is bound before the thread starts, so redirect_uri() is usable as soon as the
  // constructor returns. Letting the system pick the port avoids clashes with other running
  // programs.
  LoopbackListener() {
    server_.Get("/callback", [this](const httplib::Request& req, httplib::Response& res) {
      code_ = req.get_param_value("code");
      state_ = req.get_param_value("state");
      res.set_content("waiting page", "text/html");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // stop() makes listen_after_bind return, which lets join() finish. Without the join, destroying
  // a running std::thread would terminate the whole test program.
  ~LoopbackListener() {
    server_.stop();
    thread_.join();
  }
  std::string redirect_uri() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/callback";
  }
  // Both strings are written on the listener's thread. The test reads them only after the
  // browser's request has returned, by which time the handler has finished.
  std::string code_;
  std::string state_;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(SimTest, BrowserFollowingRedirectsCompletesDeviceLogin) {
  LoopbackListener listener;
  auto authorize = sim_.post_json("/device/authorize",
                                  authorize_body(listener.redirect_uri(), "abc123state"), "");
  ASSERT_EQ(authorize->status, 200);
  auto started = nlohmann::json::parse(authorize->body);
  for (const char* key : {"device_code", "user_code", "verification_uri",
                          "verification_uri_complete", "expires_in", "interval"}) {
    EXPECT_TRUE(started.contains(key)) << key;
  }
  EXPECT_TRUE(started["expires_in"].is_number_integer());
  EXPECT_EQ(started["verification_uri"], sim_.base() + "/connect");

  // What a BROWSER command such as "curl -sL" does: open the page and follow redirects.
  std::string page = started["verification_uri_complete"].get<std::string>();
  // The prefix is checked first because the code below cuts it off by length; httplib::Client
  // takes the host once and then only paths.
  ASSERT_EQ(page.rfind(sim_.base(), 0), 0u);
  httplib::Client browser(sim_.base());
  browser.set_follow_location(true);
  auto visit = browser.Get(page.substr(sim_.base().size()).c_str());
  ASSERT_TRUE(visit);
  // This body comes from the listener, so it proves the redirect was followed all the way and not
  // merely answered.
  EXPECT_EQ(visit->body, "waiting page");
  EXPECT_EQ(listener.state_, "abc123state");
  ASSERT_FALSE(listener.code_.empty());

  auto callback = sim_.post_json("/device/callback", {{"code", listener.code_}}, "");
  ASSERT_EQ(callback->status, 200);
  auto result = nlohmann::json::parse(callback->body);
  ASSERT_TRUE(result["token"].is_string());
  const auto& user = result["user"];
  EXPECT_TRUE(user["id"].is_number_integer());
  EXPECT_TRUE(user["email"].is_string());
  EXPECT_TRUE(user["name"].is_string());
  EXPECT_TRUE(user["balance_micros"].is_number_integer());
  EXPECT_TRUE(user["balance_credits"].is_number());
  EXPECT_TRUE(user["balance_vnd"].is_number_integer());

  // The issued token is a working API credential.
  auto usage = sim_.get_json("/usage", result["token"].get<std::string>());
  // Matching balances tie the token to the same account that the callback described.
  EXPECT_EQ(usage["data"]["balance_micros"], user["balance_micros"]);

  // The code is single-use.
  auto again = sim_.post_json("/device/callback", {{"code", listener.code_}}, "");
  EXPECT_EQ(again->status, 400);
  EXPECT_TRUE(nlohmann::json::parse(again->body)["error"]["message"].is_string());
}

// The redirect address already has a query, so the code must be joined with "&" and not a second
// "?". The state holds a space and an ampersand, which would split or garble the query if copied
// in unescaped.
TEST_F(SimTest, RedirectKeepsStateAndAddsCodeToExistingQuery) {
  auto authorize = sim_.post_json("/device/authorize",
                                  authorize_body("http://localhost:5000/cb?x=1", "a b&c"), "");
  auto started = nlohmann::json::parse(authorize->body);
  std::string page = started["verification_uri_complete"].get<std::string>();
  std::string location = raw_location(page);
  EXPECT_EQ(location.rfind("http://localhost:5000/cb?x=1&code=", 0), 0u) << location;
  EXPECT_EQ(query_value(location, "state"), "a b&c") << location;
  // query_value decodes both "+" and "%20" to a space, so this check on the raw text pins the
  // percent form.
  EXPECT_NE(location.find("state=a%20b%26c"), std::string::npos) << location;
  EXPECT_EQ(query_value(location, "x"), "1");

  // The same authorization page cannot be used twice.
  auto second = sim_.client("")->Get(page.substr(sim_.base().size()).c_str());
  EXPECT_EQ(second->status, 400);
}

TEST_F(SimTest, OnlyLoopbackRedirectsAreAccepted) {
  struct Case {
    std::string redirect_uri;
    bool accepted;
  };
  // Loopback hosts are accepted over plain http, with the IPv6 form in brackets. The refused rows
  // include https on loopback, a loopback address placed before "@" (where it is user information
  // and the real host follows), a host name that merely begins with "localhost", and an empty
  // string.
  const Case cases[] = {
      {"http://127.0.0.1:49152/callback", true},
      {"http://localhost:8080/callback", true},
      {"http://[::1]:49152/callback", true},
      {"http://example.com/callback", false},
      {"https://127.0.0.1:49152/callback", false},
      {"http://127.0.0.1@evil.example/callback", false},
      {"http://localhost.evil.example/callback", false},
      {"", false},
  };
  for (const auto& c : cases) {
    auto res = sim_.post_json("/device/authorize", authorize_body(c.redirect_uri), "");
    EXPECT_EQ(res->status, c.accepted ? 200 : 400) << c.redirect_uri;
    if (!c.accepted) {
      EXPECT_TRUE(nlohmann::json::parse(res->body)["error"]["message"].is_string());
    }
  }
}

TEST_F(SimTest, WrongAndExpiredCodesAnswerJsonErrors) {
  // In order: an unknown code, an object without a code, valid JSON that is not an object, and
  // text that is not JSON. The raw Post is used because post_json serializes its argument and
  // could not send the last one.
  for (const std::string body : {R"({"code":"nope"})", R"({})", R"("text")", "not json"}) {
    auto res = sim_.client("")->Post("/v1/device/callback", body, "application/json");
    EXPECT_EQ(res->status, 400) << body;
    EXPECT_TRUE(nlohmann::json::parse(res->body)["error"]["message"].is_string()) << body;
  }

  // A code not redeemed within its lifetime is refused.
  auto started = nlohmann::json::parse(
      sim_.post_json("/device/authorize", authorize_body("http://127.0.0.1:1/cb"), "")->body);
  std::string page = started["verification_uri_complete"].get<std::string>();
  auto visit = sim_.client("")->Get(page.substr(sim_.base().size()).c_str());
  // The client does not follow redirects by default, so the code can be read from the header and
  // nothing needs to listen on the redirect port.
  std::string location = visit->get_header_value("Location");
  // The clock moves 121 seconds after the code was issued, so a lifetime of two minutes has just
  // passed.
  sim_.advance_ms(121'000);
  auto late = sim_.post_json("/device/callback", {{"code", query_value(location, "code")}}, "");
  EXPECT_EQ(late->status, 400);

  // So is an authorization page opened after it expired.
  auto stale = nlohmann::json::parse(
      sim_.post_json("/device/authorize", authorize_body("http://127.0.0.1:1/cb"), "")->body);
  // The page itself is left unopened for 601 seconds, one second past ten minutes.
  sim_.advance_ms(601'000);
  std::string stale_page = stale["verification_uri_complete"].get<std::string>();
  EXPECT_EQ(sim_.client("")->Get(stale_page.substr(sim_.base().size()).c_str())->status, 400);
}

TEST_F(SimTest, SignInByEmailKeepsAccountsApart) {
  auto first = sim_.device_login("first@example.com");
  auto second = sim_.device_login("second@example.com");
  // The capital letters must lead to the same account as the first login, so addresses are matched
  // without regard to case.
  auto first_again = sim_.device_login("FIRST@example.com");
  EXPECT_NE(first["user"]["id"], second["user"]["id"]);
  EXPECT_EQ(first["user"]["id"], first_again["user"]["id"]);
  EXPECT_NE(first["token"], first_again["token"]);  // every login gets a new token
  EXPECT_EQ(first["user"]["email"], "first@example.com");
  // The display name comes from the part before "@" with its first letter raised: "first" becomes
  // "First".
  EXPECT_EQ(first["user"]["name"], "First");
}

TEST_F(SimTest, ConnectPagesAreHtml) {
  auto client = sim_.client("");
  for (const char* path : {"/connect", "/connect/success"}) {
    auto res = client->Get(path);
    ASSERT_EQ(res->status, 200) << path;
    EXPECT_EQ(res->get_header_value("Content-Type").rfind("text/html", 0), 0u) << path;
    EXPECT_NE(res->body.find("<!doctype html>"), std::string::npos);
  }
  // The form needs this field so that a person can type the user code by hand.
  EXPECT_NE(client->Get("/connect")->body.find("name=\"user_code\""), std::string::npos);
  EXPECT_NE(client->Get("/connect/success")->body.find("Đã kết nối"), std::string::npos);
}

}  // namespace
}  // namespace kivoapi_sim::testing
