/*
 * Turns handler results into HTTP replies and pulls the account or the JSON body out of a request.
 * The two require_ functions act as gates: on failure they have already filled in the response, so
 * a handler that gets an empty optional should just return. Error replies pass through send_error
 * and then send_json.
 */
#include "http_helpers.h"

#include "chat_scenarios.h"

namespace kivoapi_sim {

void send_json(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void send_error(httplib::Response& res, int status, const std::string& message,
                const std::string& type) {
  send_json(res, status, error_body(message, type));
}

void send_local(httplib::Response& res, const LocalResponse& local) {
  res.status = local.status;
  for (const auto& [name, value] : local.headers) res.set_header(name, value);
  res.set_content(local.body, local.content_type);
}

// The scheme matches in any letter case and spaces around the token are dropped, so "BEARER  abc "
// gives "abc". A missing header, another scheme or nothing but spaces after the prefix gives an
// empty string, which require_account treats as no token.
std::string bearer_token(const httplib::Request& req) {
  std::string value = req.get_header_value("Authorization");
  const std::string prefix = "bearer ";
  if (value.size() < prefix.size()) return {};
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(value[i])) != prefix[i]) return {};
  }
  std::string token = value.substr(prefix.size());
  token.erase(0, token.find_first_not_of(' '));
  token.erase(token.find_last_not_of(' ') + 1);
  return token;
}

std::optional<Account> require_account(SimContext& context, const httplib::Request& req,
                                       httplib::Response& res) {
  std::string token = bearer_token(req);
  if (token.empty()) {
    send_error(res, 401, "Missing bearer token: connect your KivoAPI account first");
    return std::nullopt;
  }
  auto account = context.accounts.by_token(token);
  if (!account) send_error(res, 401, "Invalid or expired token");
  return account;
}

std::optional<nlohmann::json> require_json_body(const httplib::Request& req,
                                                httplib::Response& res) {
  // With exceptions off, a syntax error comes back as a discarded value. Any valid JSON passes, so
  // the result need not be an object.
  nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
  if (body.is_discarded()) {
    send_error(res, 400, "request body is not valid JSON");
    return std::nullopt;
  }
  return body;
}

}  // namespace kivoapi_sim
