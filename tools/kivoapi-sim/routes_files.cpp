/*
 * Stores, lists, tags, prunes and serves the files of an account. Each route first resolves the
 * account and passes its id to the file store, so the ids in a request are looked up within that
 * account. Handlers check the shape of the input, and the store decides about limits and reports
 * them as a StoreError or an empty result. The fixed GET paths are registered before the pattern
 * that takes any file id, because the server tries routes in that order.
 */
#include <variant>

#include "device_auth.h"
#include "file_store.h"
#include "http_helpers.h"
#include "routes.h"

namespace kivoapi_sim {

namespace {

// Caps only the short list in the usage answer; the list route returns the files without this
// limit.
constexpr size_t kOldestFilesShown = 10;

// Blank text returns early, so the second search is sure to find a character. For "  ab " the
// first hit is 2 and the last is 3, giving length 2.
std::string trimmed(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// The unsigned type matters: as signed chars, the bytes of UTF-8 letters could be negative, fall
// below 0x20 and be refused.
bool has_control_character(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

// A list of strings, or nothing when the value is anything else.
std::optional<std::vector<std::string>> string_list(const nlohmann::json& value) {
  // One item of another type rejects the whole list. An empty array is a valid, empty list, which
  // callers can tell apart from a missing one.
  if (!value.is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& item : value) {
    if (!item.is_string()) return std::nullopt;
    out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace

void register_file_routes(httplib::Server& server, SimContext& context) {
  server.Post("/v1/files", [&context](const httplib::Request& req, httplib::Response& res) {
    auto account = require_account(context, req, res);
    if (!account) return;
    if (!req.is_multipart_form_data() || !req.has_file("file")) {
      return send_error(res, 400, "expected multipart/form-data with a \"file\" field");
    }
    // Trimming comes first, so spaces around the topic neither fail the control character check
    // nor count towards the limit. The limit is 200 bytes, not letters, and a missing header gives
    // an empty topic, which is accepted.
    std::string topic = trimmed(req.get_header_value("x-kivo-topic"));
    if (has_control_character(topic) || topic.size() > 200) {
      return send_error(res, 400, "invalid x-kivo-topic header");
    }
    httplib::MultipartFormData part = req.get_file_value("file");
    // The content is moved into the store to avoid copying the upload, so `part.content` must not
    // be read afterwards.
    auto stored = context.files.add(account->id, part.filename, part.content_type, topic,
                                    "attachment", std::move(part.content));
    // The store picks the status; 413 is the one that gets the quota error type, so clients can
    // tell a full storage from a bad request.
    if (auto* error = std::get_if<StoreError>(&stored)) {
      return send_error(res, error->status, error->message,
                        error->status == 413 ? "quota_exceeded" : "invalid_request_error");
    }
    send_json(res, 200, file_record_json(std::get<StoredFile>(stored)));
  });

  // Must stay ahead of the file id pattern below, which would otherwise match "usage" as an id.
  // The same holds for the list route.
  server.Get("/v1/files/usage", [&context](const httplib::Request& req, httplib::Response& res) {
    auto account = require_account(context, req, res);
    if (!account) return;
    nlohmann::json body = usage_json(context.files.usage(account->id));
    body["oldest_files"] = nlohmann::json::array();
    for (const auto& file : context.files.oldest(account->id, kOldestFilesShown)) {
      body["oldest_files"].push_back({{"file_id", file.id},
                                      {"filename", file.filename},
                                      {"bytes", file.bytes},
                                      {"created_at", iso_time(file.created_at_ms)}});
    }
    send_json(res, 200, body);
  });

  server.Get("/v1/files/list", [&context](const httplib::Request& req, httplib::Response& res) {
    auto account = require_account(context, req, res);
    if (!account) return;
    nlohmann::json body = usage_json(context.files.usage(account->id));
    body["files"] = nlohmann::json::array();
    for (const auto& file : context.files.list(account->id)) {
      body["files"].push_back(file_record_json(file));
    }
    send_json(res, 200, body);
  });

  server.Post("/v1/files/topic", [&context](const httplib::Request& req, httplib::Response& res) {
    auto account = require_account(context, req, res);
    if (!account) return;
    auto body = require_json_body(req, res);
    if (!body) return;
    // Indexing adds a null entry when the key is missing; null is not a string, so the topic ends
    // up empty and is refused below.
    std::string topic = body->is_object() && (*body)["topic_id"].is_string()
                            ? trimmed((*body)["topic_id"].get<std::string>())
                            : "";
    // The null default makes a missing "file_ids" fail in string_list() just like a wrong type. An
    // empty array passes here, unlike in the sync route.
    auto ids =
        body->is_object() ? string_list(body->value("file_ids", nlohmann::json())) : std::nullopt;
    if (topic.empty() || !ids) {
      return send_error(res, 400, "expected {\"topic_id\": text, \"file_ids\": [text]}");
    }
    send_json(res, 200, {{"updated", context.files.attach_topic(account->id, topic, *ids)}});
  });

  server.Post("/v1/files/sync", [&context](const httplib::Request& req, httplib::Response& res) {
    auto account = require_account(context, req, res);
    if (!account) return;
    auto body = require_json_body(req, res);
    if (!body) return;
    // Missing and malformed lists become nullopt and are refused before the separate check for an
    // empty one.
    auto keep = body->is_object() ? string_list(body->value("keep_file_ids", nlohmann::json()))
                                  : std::nullopt;
    if (!keep) return send_error(res, 400, "expected {\"keep_file_ids\": [text]}");
    // An empty list would delete every file of the account; a client that means that has
    // DELETE for each file, so a missing or emptied list can never wipe the storage.
    if (keep->empty()) {
      return send_error(res, 400, "keep_file_ids is empty: refusing to delete every file");
    }
    // The list names what stays, so files left out of it are the ones to go; the answer reports
    // how many went and the space gained.
    SyncOutcome outcome = context.files.keep_only(account->id, *keep);
    send_json(res, 200, {{"deleted", outcome.deleted}, {"bytes_freed", outcome.bytes_freed}});
  });

  server.Get(R"(/v1/files/([^/]+))",
             [&context](const httplib::Request& req, httplib::Response& res) {
               auto account = require_account(context, req, res);
               if (!account) return;
               // The lookup takes the account id too, so an id that this account cannot read gives
               // the same 404 as an unknown one.
               auto stored = context.files.read(account->id, req.matches[1].str());
               if (!stored) return send_error(res, 404, "file not found", "not_found");
               const auto& [meta, data] = *stored;
               // The extended `filename*` form takes a percent-encoded UTF-8 name, so accents,
               // quotes and line breaks cannot upset the header.
               res.set_header("Content-Disposition",
                              "attachment; filename*=UTF-8''" + url_encode(meta.filename));
               res.set_content(data, meta.mime_type);
             });

  server.Delete(R"(/v1/files/([^/]+))",
                [&context](const httplib::Request& req, httplib::Response& res) {
                  auto account = require_account(context, req, res);
                  if (!account) return;
                  // Copied out because the id is needed twice, for the removal and for the answer.
                  std::string id = req.matches[1].str();
                  if (!context.files.remove(account->id, id)) {
                    return send_error(res, 404, "file not found", "not_found");
                  }
                  send_json(res, 200, {{"deleted", true}, {"file_id", id}});
                });
}

}  // namespace kivoapi_sim
