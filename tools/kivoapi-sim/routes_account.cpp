/*
 * Answers the sign-in, usage and model list requests. Sign-in takes two calls: the first hands out
 * a device code and a user code, and once the browser has approved the user code at /connect, the
 * second trades the resulting code for a token. The remaining routes want an account on each
 * request and read from the account or the model catalog.
 */
#include <variant>

#include "http_helpers.h"
#include "model_catalog.h"
#include "routes.h"

namespace kivoapi_sim {

namespace {

// A missing key and a value of another type both give an empty string, so handlers have one case
// to check.
std::string string_or_empty(const nlohmann::json& body, const char* key) {
  auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void register_account_routes(httplib::Server& server, SimContext& context) {
  server.Post("/v1/device/authorize",
              [&context](const httplib::Request& req, httplib::Response& res) {
                auto body = require_json_body(req, res);
                if (!body) return;
                if (!body->is_object())
                  return send_error(res, 400, "request body must be a JSON object");
                auto started = context.device_auth.start(string_or_empty(*body, "client_name"),
                                                         string_or_empty(*body, "redirect_uri"),
                                                         string_or_empty(*body, "state"));
                // start() yields either an error with its own HTTP status or the started login;
                // the std::get below relies on this early return.
                if (auto* error = std::get_if<AuthorizationError>(&started)) {
                  return send_error(res, error->status, error->message);
                }
                const auto& login = std::get<AuthorizationStarted>(started);
                // The complete URI carries the user code as a query parameter, which is what
                // /connect reads to approve without asking for it.
                send_json(res, 200,
                          {{"device_code", login.device_code},
                           {"user_code", login.user_code},
                           {"verification_uri", context.origin + "/connect"},
                           {"verification_uri_complete",
                            context.origin + "/connect?user_code=" + url_encode(login.user_code)},
                           {"expires_in", login.expires_in},
                           {"interval", login.interval}});
              });

  server.Post("/v1/device/callback",
              [&context](const httplib::Request& req, httplib::Response& res) {
                auto body = require_json_body(req, res);
                if (!body) return;
                std::string code = body->is_object() ? string_or_empty(*body, "code") : "";
                // A body that is no object, a missing code and a code of the wrong type all arrive
                // here as empty and get the same 400 as a failed redeem.
                auto account_id = code.empty() ? std::nullopt : context.device_auth.redeem(code);
                if (!account_id) return send_error(res, 400, "invalid, used or expired code");
                auto account = context.accounts.get(*account_id);
                if (!account)
                  return send_error(res, 400, "the account of this code no longer exists");
                // The token is issued last, after both the code and the account behind it have
                // been confirmed.
                std::string token = context.accounts.issue_token(account->id);
                send_json(res, 200, {{"token", token}, {"user", user_record(*account)}});
              });

  server.Get("/v1/usage", [&context](const httplib::Request& req, httplib::Response& res) {
    auto account = require_account(context, req, res);
    if (!account) return;
    // Starts from the full user record and takes the identity fields out, so a field added to
    // user_record() also shows up here unless it is erased too.
    nlohmann::json data = user_record(*account);
    data["cost_micros"] = account->cost_micros;
    data.erase("id");
    data.erase("email");
    data.erase("name");
    send_json(res, 200, {{"object", "usage"}, {"data", data}});
  });

  server.Get("/v1/models", [&context](const httplib::Request& req, httplib::Response& res) {
    // require_account() writes the refusal itself, so nothing more is sent when it yields no
    // account.
    if (require_account(context, req, res)) send_json(res, 200, chat_models_document());
  });

  server.Get("/v1/images/models", [&context](const httplib::Request& req, httplib::Response& res) {
    if (require_account(context, req, res)) send_json(res, 200, image_models_document());
  });
}

}  // namespace kivoapi_sim
