// One call of the service's file and image API from a command: the request
// every such command starts from, and the shared handling of its answer.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "bridge/command.h"
#include "net/fetch_whole.h"
#include "net/http_engine.h"
#include "service_config.h"

namespace kivo {

// Whether the user chose `folder`, or a folder above it, in a dialog during this run.
using ChosenFolderCheck = std::function<bool(const std::filesystem::path& folder)>;

struct ServiceContext {
  ServiceConfig config;
  net::HttpEngine* engine;
  // download_file writes into the user's download folder or a folder this says yes to.
  ChosenFolderCheck isChosenFolder;
};

// A request through the pinned client: connect limit 10 s, the given overall
// limit, and the Authorization header when `authorization` yields one.
net::HttpRequest serviceRequest(const ServiceContext& context, std::string method, std::string url,
                                std::string_view authorization, std::chrono::seconds totalTimeout);

// Adds the JSON body and its Content-Type.
void setJsonBody(net::HttpRequest& request, const bridge::Json& body);

// Rejects with `text`, made safe to carry as JSON text.
void rejectWith(const bridge::Call& call, const std::string& text);

using JsonAnswerHandler =
    std::function<void(long status, const bridge::Json& body, const std::string& rawBody)>;

// Sends `request`. Fails the call with `cannotSendPrefix` + the client's error
// when nothing came back, or with "khong doc duoc phan hoi: ..." when the body
// broke off; otherwise hands the status and the body (invalid JSON reads as
// null) to `onAnswer`, which answers the call.
void exchangeJson(const ServiceContext& context, const bridge::Call& call, net::HttpRequest request,
                  std::string cannotSendPrefix, JsonAnswerHandler onAnswer);

// Like exchangeJson for answers whose body is wanted as bytes or not at all.
void exchangeRaw(const ServiceContext& context, const bridge::Call& call, net::HttpRequest request,
                 std::string cannotSendPrefix, std::function<void(net::WholeResponse&)> onAnswer);

inline bool isSuccess(long status) { return status >= 200 && status < 300; }

}  // namespace kivo
