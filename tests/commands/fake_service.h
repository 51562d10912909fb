// A stand-in for the service's file and image API: answers every request with
// what the test set, and keeps the last request for inspection.
#pragma once

#include <filesystem>

#include "commands/service_exchange.h"
#include "test_support.h"

namespace kivo::test {

struct SeenRequest {
  std::string method;
  std::string path;    // percent-decoded
  std::string target;  // as sent
  httplib::Headers headers;
  std::string body;
};

class FakeService {
 public:
  FakeService() {
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      last_ = SeenRequest{req.method, req.path, req.target, req.headers, req.body};
      res.status = status_;
      for (const auto& [name, value] : extraHeaders_) res.set_header(name, value);
      res.set_content(answer_, contentType_);
    };
    server_.routes().Get(".*", record);
    server_.routes().Post(".*", record);
    server_.routes().Delete(".*", record);
    server_.start();
  }

  void answer(int status, std::string body, std::string contentType = "application/json") {
    std::lock_guard lock(mutex_);
    status_ = status;
    answer_ = std::move(body);
    contentType_ = std::move(contentType);
  }
  void addHeader(std::string name, std::string value) {
    extraHeaders_.emplace_back(std::move(name), std::move(value));
  }

  SeenRequest last() {
    std::lock_guard lock(mutex_);
    return last_;
  }
  int hits() const { return server_.hits(); }
  // The folders download_file may write into besides the download folder.
  void chooseFolders(ChosenFolderCheck check) { chosenFolder_ = std::move(check); }
  std::string base() const { return server_.origin() + "/v1/"; }
  ServiceContext context() const {
    return ServiceContext{ServiceConfig::fromOrigin(server_.origin(), ""),
                          &net::HttpEngine::shared(), chosenFolder_};
  }

  // Runs `command` with `args` and waits for its answer.
  template <typename Command>
  bridge::Answer run(Command command, const std::string& name, const Json& args) {
    PendingCall pending(name, args);
    command(context(), pending.call());
    return pending.wait();
  }

 private:
  LoopbackServer server_;
  std::mutex mutex_;
  int status_ = 200;
  std::string answer_ = "{}";
  std::string contentType_ = "application/json";
  std::vector<std::pair<std::string, std::string>> extraHeaders_;
  SeenRequest last_;
  ChosenFolderCheck chosenFolder_;
};

}  // namespace kivo::test
