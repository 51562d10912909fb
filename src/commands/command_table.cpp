/*
 * Registers the page's commands by walking one list of argument schemas, choosing a handler by
 * name and adding name, schema and handler to the table together. Three names get handlers written
 * out in the registration loop; the remaining names are looked up in a map of service handlers, so
 * they need an entry in both lists. Handlers capture their contexts by value and may outlive the
 * registration call, while the HTTP engine and the request id counter are shared through pointers.
 */
#include "commands/command_table.h"

#include <map>

#include "commands/device_login.h"
#include "commands/edit_image.h"
#include "commands/files.h"
#include "commands/stream_fetch.h"
#include "net/http_engine.h"
#include "text/service_text.h"

namespace kivo {

using bridge::ArgSpec;
using bridge::ArgType;
using bridge::Call;

const std::vector<std::pair<std::string, std::vector<ArgSpec>>>& commandSchemas() {
  // Built on the first call and kept for the process, so the returned reference stays valid. A
  // third value of true marks an optional argument: a call without chunk_encoding passes
  // validation, one without url does not. Keys are checked in the order written here, so moving
  // them changes which error the page gets when several are wrong.
  static const std::vector<std::pair<std::string, std::vector<ArgSpec>>> schemas = {
      {"stream_fetch",
       {{"method", ArgType::kString},
        {"url", ArgType::kString},
        {"headers", ArgType::kHeaderMap},
        {"body", ArgType::kBytes},
        {"chunk_encoding", ArgType::kString, true}}},
      {"device_login",
       {{"baseUrl", ArgType::kString},
        {"state", ArgType::kString},
        {"timeoutSecs", ArgType::kUnsigned, true}}},
      {"open_browser", {{"url", ArgType::kString}}},
      {"file_usage", {{"baseUrl", ArgType::kString}, {"authorization", ArgType::kString}}},
      {"list_files", {{"baseUrl", ArgType::kString}, {"authorization", ArgType::kString}}},
      {"oldest_files", {{"baseUrl", ArgType::kString}, {"authorization", ArgType::kString}}},
      {"download_file",
       {{"baseUrl", ArgType::kString},
        {"fileId", ArgType::kString},
        {"filename", ArgType::kString},
        {"targetDir", ArgType::kString},
        {"authorization", ArgType::kString}}},
      {"delete_file",
       {{"baseUrl", ArgType::kString},
        {"fileId", ArgType::kString},
        {"authorization", ArgType::kString}}},
      {"attach_topic",
       {{"baseUrl", ArgType::kString},
        {"authorization", ArgType::kString},
        {"topicId", ArgType::kString},
        {"fileIds", ArgType::kStringArray}}},
      {"sync_files",
       {{"baseUrl", ArgType::kString},
        {"authorization", ArgType::kString},
        {"keepFileIds", ArgType::kStringArray}}},
      {"upload_file",
       {{"baseUrl", ArgType::kString},
        {"filename", ArgType::kString},
        {"mimeType", ArgType::kString},
        {"authorization", ArgType::kString},
        {"dataBase64", ArgType::kString},
        {"topicId", ArgType::kString, true}}},
      {"edit_image",
       {{"baseUrl", ArgType::kString},
        {"filenames", ArgType::kStringArray},
        {"mimeTypes", ArgType::kStringArray},
        {"authorization", ArgType::kString},
        {"dataBase64s", ArgType::kStringArray},
        {"prompt", ArgType::kString},
        {"model", ArgType::kString},
        {"size", ArgType::kString},
        {"quality", ArgType::kString},
        {"format", ArgType::kString},
        {"n", ArgType::kUnsigned}}},
  };
  return schemas;
}

namespace {

// Request ids run on across every window and the whole run.
RequestIdCounter& processRequestIds() {
  // Static, because the stream_fetch handler keeps this counter's address long after registration
  // has returned.
  static RequestIdCounter counter;
  return counter;
}

using ServiceHandler = void (*)(const ServiceContext&, const Call&);

// An entry here does nothing by itself: registration starts from the schemas, so a name without a
// schema never reaches the table.
const std::map<std::string, ServiceHandler>& serviceHandlers() {
  static const std::map<std::string, ServiceHandler> handlers = {
      {"file_usage", &fileUsage},     {"list_files", &listFiles},
      {"oldest_files", &oldestFiles}, {"download_file", &downloadFile},
      {"delete_file", &deleteFile},   {"attach_topic", &attachTopic},
      {"sync_files", &syncFiles},     {"upload_file", &uploadFile},
      {"edit_image", &editImage},
  };
  return handlers;
}

}  // namespace

void registerServiceCommands(bridge::CommandTable& table, const ServiceConfig& config,
                             UrlOpener openUrl, ChosenFolderCheck isChosenFolder) {
  net::HttpEngine* engine = &net::HttpEngine::shared();
  ServiceContext service{config, engine, std::move(isChosenFolder)};
  StreamFetchContext stream{config, engine, &processRequestIds()};
  // The opener is copied here, not moved, because the open_browser handler below captures it too.
  DeviceLoginContext login{config, engine, openUrl};

  for (const auto& [name, schema] : commandSchemas()) {
    bridge::Handler handler;
    if (name == "stream_fetch") {
      handler = [stream](Call call) { streamFetch(stream, call); };
    } else if (name == "device_login") {
      handler = [login](Call call) { deviceLogin(login, call); };
    } else if (name == "open_browser") {
      // Trimming comes first because the scheme test looks at the very first characters. The page
      // gets null on success, as there is nothing else to report.
      handler = [openUrl](Call call) {
        if (auto error = openInBrowser(openUrl, trimmed(call.str("url"))))
          call.reject(*error);
        else
          call.resolve(nullptr);
      };
    } else {
      // A schema whose name has no service handler makes at() throw here, during registration, not
      // later when the page first invokes the command.
      ServiceHandler run = serviceHandlers().at(name);
      handler = [service, run](Call call) { run(service, call); };
    }
    table.add({name, schema, handler});
  }
}

}  // namespace kivo
