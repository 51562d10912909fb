#include "sim_server.h"

#include <curl/curl.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "http_helpers.h"
#include "routes.h"

namespace kivoapi_sim {

namespace {

// Streams, proxied requests that call back into the simulator and slow clients all hold a
// worker, so the pool is larger than the library's default.
constexpr size_t kWorkerThreads = 32;

}  // namespace

SimServer::SimServer(SimOptions options, Clock clock)
    : options_(std::move(options)), clock_(std::move(clock)) {}

SimServer::~SimServer() { stop(); }

std::string SimServer::start() {
  static const bool curl_ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!curl_ready) throw std::runtime_error("libcurl could not be initialised");
  if (!options_.state_dir.empty()) std::filesystem::create_directories(options_.state_dir);

  context_ = std::make_unique<SimContext>(options_, clock_);
  if (!options_.upstream_url.empty()) {
    const char* key = std::getenv(options_.upstream_key_env.c_str());
    if (!key || !*key) {
      throw std::runtime_error("--upstream-url needs an API key in $" + options_.upstream_key_env);
    }
    context_->upstream_key = key;
  }
  Account demo = context_->accounts.find_or_create(AccountStore::kDemoEmail);
  for (const auto& token : options_.dev_tokens) context_->accounts.bind_token(token, demo.id);

  http_ = std::make_unique<httplib::Server>();
  http_->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  http_->set_payload_max_length(64ull * 1024 * 1024);
  // The page reaches the proxies and the built-in sync servers with its own fetch from
  // another origin.
  http_->set_default_headers(
      {{"Access-Control-Allow-Origin", "*"}, {"Access-Control-Expose-Headers", "*"}});
  http_->Options(".*", [](const httplib::Request& req, httplib::Response& res) {
    res.status = 204;
    res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, DELETE, PATCH, OPTIONS, HEAD");
    std::string asked = req.get_header_value("Access-Control-Request-Headers");
    res.set_header("Access-Control-Allow-Headers", asked.empty() ? "*" : asked);
    res.set_header("Access-Control-Max-Age", "600");
  });
  http_->set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
        std::string message = "internal error";
        try {
          if (error) std::rethrow_exception(error);
        } catch (const std::exception& e) {
          message = e.what();
        } catch (...) {
        }
        std::cerr << "[kivoapi-sim] handler failed: " << message << "\n";
        send_error(res, 500, message, "server_error");
      });

  register_site_routes(*http_, *context_);
  register_account_routes(*http_, *context_);
  register_chat_routes(*http_, *context_);
  register_file_routes(*http_, *context_);
  register_image_routes(*http_, *context_);
  register_provider_routes(*http_, *context_);
  register_sync_routes(*http_, *context_);

  int port = options_.port == 0
                 ? http_->bind_to_any_port(options_.bind_address)
                 : (http_->bind_to_port(options_.bind_address, options_.port) ? options_.port : -1);
  if (port <= 0) {
    throw std::runtime_error("cannot listen on " + options_.bind_address + ":" +
                             std::to_string(options_.port));
  }
  std::string host = options_.bind_address;
  if (host == "0.0.0.0") host = "127.0.0.1";
  if (host == "::" || host == "::0") host = "::1";
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  base_url_ = "http://" + host + ":" + std::to_string(port);
  context_->listen_url = base_url_;
  context_->origin = options_.public_origin.empty() ? base_url_ : options_.public_origin;

  thread_ = std::thread([server = http_.get()] { server->listen_after_bind(); });
  return base_url_;
}

void SimServer::stop() {
  // Set before stopping the server so that streams can finish; otherwise the join could wait on
  // them. The checks on http_ and the thread allow stop before start or twice.
  if (context_) context_->stopping = true;
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace kivoapi_sim
