#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "account_store.h"
#include "local_response.h"
#include "sim_context.h"

namespace kivoapi_sim {

void send_json(httplib::Response& res, int status, const nlohmann::json& body);

// {"error": {"message", "type", "code"}}: callers show error.message.
void send_error(httplib::Response& res, int status, const std::string& message,
                const std::string& type = "invalid_request_error");

void send_local(httplib::Response& res, const LocalResponse& local);

// The account of the request's bearer token; answers 401 itself when there is none.
std::optional<Account> require_account(SimContext& context, const httplib::Request& req,
                                       httplib::Response& res);

// The JSON body; answers 400 itself when it does not parse.
std::optional<nlohmann::json> require_json_body(const httplib::Request& req,
                                                httplib::Response& res);

std::string bearer_token(const httplib::Request& req);

}  // namespace kivoapi_sim
