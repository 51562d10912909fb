/*
 * Runs the file service commands that exchange short replies: usage, listings, deletion, topic
 * binding and sync. Each command takes its base URL through baseOf, builds a request with
 * fileRequest and hands it to the exchange helpers, whose callback answers the call later. Replies
 * are not passed through as they come; the answer is rebuilt from named fields, so the page sees a
 * fixed shape. Commands with nothing to act on answer at once and send no request.
 */
#include "commands/files.h"

#include "text/service_text.h"

namespace kivo {

using bridge::Call;
using bridge::Json;
using namespace std::chrono_literals;

namespace {

// Total time limit for the requests built here; serviceRequest sets the shorter connect limit
// itself.
constexpr auto kFileTimeout = 120s;
constexpr const char* kBadBaseUrl = "base_url phai la http/https";

// The checked base URL, or nullopt after rejecting the call.
std::optional<std::string> baseOf(const Call& call) {
  // On nullopt the call already has its answer, so the caller must return without answering again.
  auto base = checkBaseUrl(call.str("baseUrl"));
  if (!base) call.reject(kBadBaseUrl);
  return base;
}

net::HttpRequest fileRequest(const ServiceContext& context, const Call& call, std::string method,
                             std::string url) {
  return serviceRequest(context, std::move(method), std::move(url), call.str("authorization"),
                        kFileTimeout);
}

// Shared by fileUsage and listFiles, which each add their own "percent" and, for the listing, the
// files.
Json usageCounts(const Json& body) {
  return Json{{"used_bytes", countField(body, "used_bytes")},
              {"max_bytes", countField(body, "max_bytes")},
              {"used_files", countField(body, "used_files")},
              {"warn", flagField(body, "warn")},
              {"over_quota", flagField(body, "over_quota")}};
}

// Builds one entry of the listing. A kind that is missing or not text is reported as "attachment".
Json fileRecord(const Json& item) {
  // The order of the tests matters: on a const Json, operator[] needs an object that holds the
  // key, so is_object and contains must come first.
  auto kind = item.is_object() && item.contains("kind") && item["kind"].is_string()
                  ? item["kind"].get<std::string>()
                  : std::string("attachment");
  return Json{
      {"file_id", textField(item, "file_id")},       {"filename", textField(item, "filename")},
      {"mime_type", textField(item, "mime_type")},   {"bytes", countField(item, "bytes")},
      {"created_at", textField(item, "created_at")}, {"expires_at", countField(item, "expires_at")},
      {"topic_id", textField(item, "topic_id")},     {"kind", kind}};
}

// Returns a pointer into `body`, valid only as long as `body` lives, so use it within the reply
// handler. A missing member, a member of another type and a body that is not an object all give
// nullptr, which callers treat as an empty list.
const Json* arrayMember(const Json& body, const char* key) {
  if (!body.is_object()) return nullptr;
  auto it = body.find(key);
  return it != body.end() && it->is_array() ? &*it : nullptr;
}

}  // namespace

void fileUsage(const ServiceContext& context, const Call& call) {
  auto base = baseOf(call);
  if (!base) return;
  exchangeJson(context, call, fileRequest(context, call, "GET", *base + "/files/usage"),
               "khong doc duoc muc dung file: ",
               [call](long status, const Json& body, const std::string& raw) {
                 if (!isSuccess(status)) {
                   rejectWith(call, "Doc muc dung file that bai: " + serviceErrorText(body, raw));
                   return;
                 }
                 Json usage = usageCounts(body);
                 usage["percent"] = countField(body, "percent");
                 call.resolve(usage);
               });
}

void listFiles(const ServiceContext& context, const Call& call) {
  auto base = baseOf(call);
  if (!base) return;
  exchangeJson(context, call, fileRequest(context, call, "GET", *base + "/files/list"),
               "khong lay duoc danh sach file: ",
               [call](long status, const Json& body, const std::string& raw) {
                 if (!isSuccess(status)) {
                   rejectWith(call, "Lay danh sach file that bai: " + serviceErrorText(body, raw));
                   return;
                 }
                 Json listing = usageCounts(body);
                 listing["percent"] = numberField(body, "percent");
                 Json files = Json::array();
                 // Without a "files" array the call still succeeds, with the counts and an empty
                 // list.
                 if (const Json* items = arrayMember(body, "files"))
                   for (const auto& item : *items) files.push_back(fileRecord(item));
                 listing["files"] = std::move(files);
                 call.resolve(listing);
               });
}

// Asks the same address as fileUsage but reads only its "oldest_files" member. The answer is a
// bare array, not an object, and is empty when that member is missing.
void oldestFiles(const ServiceContext& context, const Call& call) {
  auto base = baseOf(call);
  if (!base) return;
  exchangeJson(
      context, call, fileRequest(context, call, "GET", *base + "/files/usage"),
      "khong doc duoc danh sach file: ", [call](long status, const Json& body, const std::string&) {
        if (!isSuccess(status)) {
          rejectWith(call, "Doc danh sach file that bai: HTTP " + std::to_string(status));
          return;
        }
        Json records = Json::array();
        if (const Json* items = arrayMember(body, "oldest_files")) {
          for (const auto& item : *items) {
            records.push_back(Json{{"file_id", textField(item, "file_id")},
                                   {"filename", textField(item, "filename")},
                                   {"bytes", countField(item, "bytes")},
                                   {"created_at", textField(item, "created_at")}});
          }
        }
        call.resolve(records);
      });
}

void deleteFile(const ServiceContext& context, const Call& call) {
  auto base = baseOf(call);
  if (!base) return;
  std::string fileId = trimmed(call.str("fileId"));
  if (fileId.empty()) {
    // A blank id would leave the address ending at "/files/", naming no file, so the answer is
    // false without a request.
    call.resolve(false);
    return;
  }
  exchangeRaw(context, call,
              fileRequest(context, call, "DELETE", *base + "/files/" + pathSegment(fileId)),
              "khong xoa duoc file: ", [call](net::WholeResponse& response) {
                // A refusal by the service is answered as false, not as an error; only a request
                // that could not be sent, or an exception, rejects the call. The reply body is not
                // looked at.
                call.resolve(isSuccess(response.status));
              });
}

void attachTopic(const ServiceContext& context, const Call& call) {
  auto base = baseOf(call);
  if (!base) return;
  std::string topicId = call.str("topicId");
  auto fileIds = call.strings("fileIds");
  // With no topic or no files there is nothing to bind, so the answer is 0, the same kind of value
  // as the "updated" count below.
  if (trimmed(topicId).empty() || fileIds.empty()) {
    call.resolve(0);
    return;
  }
  auto request = fileRequest(context, call, "POST", *base + "/files/topic");
  setJsonBody(request, Json{{"topic_id", topicId}, {"file_ids", fileIds}});
  exchangeJson(context, call, std::move(request), "khong gan topic duoc file: ",
               [call](long status, const Json& body, const std::string& raw) {
                 if (!isSuccess(status)) {
                   rejectWith(call, "Gan topic that bai: " + serviceErrorText(body, raw));
                   return;
                 }
                 call.resolve(countField(body, "updated"));
               });
}

// Sends the ids to keep, not the ids to delete, so a file missing from the list is at risk. The
// caller must pass the complete list: leaving out one id still in use is not noticed here.
void syncFiles(const ServiceContext& context, const Call& call) {
  auto base = baseOf(call);
  if (!base) return;
  auto keep = call.strings("keepFileIds");
  // An empty list would ask the service to delete every file.
  if (keep.empty()) {
    // Has the same two fields as the real reply, so the page needs no special case.
    call.resolve(Json{{"deleted", 0}, {"bytes_freed", 0}});
    return;
  }
  auto request = fileRequest(context, call, "POST", *base + "/files/sync");
  setJsonBody(request, Json{{"keep_file_ids", keep}});
  exchangeJson(context, call, std::move(request), "khong dong bo duoc file: ",
               [call](long status, const Json& body, const std::string& raw) {
                 if (!isSuccess(status)) {
                   rejectWith(call, "Dong bo file that bai: " + serviceErrorText(body, raw));
                   return;
                 }
                 // Both numbers come from the service's reply; nothing is counted locally.
                 call.resolve(Json{{"deleted", countField(body, "deleted")},
                                   {"bytes_freed", countField(body, "bytes_freed")}});
               });
}

}  // namespace kivo
