/*
 * Implements the waiting and the loopback servers behind the command tests. Events and answers may
 * arrive on other threads, so they are stored under a mutex and a condition variable wakes the
 * waiting test. The servers bind in their constructors, which makes their ports known at once, and
 * serve from threads of their own that their destructors end and join.
 */
#include "test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <future>
#include <sstream>
#include <stdexcept>

namespace kivo::test {

void RecordingSink::emit(std::string_view event, std::string payloadJson) {
  std::lock_guard lock(mutex_);
  // Parsing here means tests compare JSON values, not text, so key order and spacing do not
  // matter. A payload that is not valid JSON throws out of emit().
  events_.push_back({std::string(event), Json::parse(payloadJson)});
  changed_.notify_all();
}

std::vector<Event> RecordingSink::waitFor(std::size_t count, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // When the limit passes, the events so far are returned, possibly fewer than `count`, so callers
  // must check the size before indexing.
  changed_.wait_for(lock, limit, [&] { return events_.size() >= count; });
  return events_;
}

std::vector<Event> RecordingSink::events() {
  std::lock_guard lock(mutex_);
  return events_;
}

// The callback holds its own reference to the shared state, so an answer that comes after this
// object is gone still has a place to go. call_ must stay declared after shared_ and sink_,
// because its initializer uses both.
PendingCall::PendingCall(std::string name, Json args)
    : call_(std::move(name), std::move(args), sink_, [shared = shared_](bridge::Answer answer) {
        std::lock_guard lock(shared->mutex);
        shared->answer = std::move(answer);
        shared->done.notify_all();
      }) {}

bridge::Answer PendingCall::wait(std::chrono::milliseconds limit) {
  std::unique_lock lock(shared_->mutex);
  // A timeout becomes a failed answer with a telling text, so the test fails instead of hanging.
  if (!shared_->done.wait_for(lock, limit, [&] { return shared_->answer.has_value(); }))
    return bridge::Answer{false, nullptr, "<no answer within the test's limit>"};
  return *shared_->answer;
}

bool PendingCall::answeredWithin(std::chrono::milliseconds limit) {
  std::unique_lock lock(shared_->mutex);
  return shared_->done.wait_for(lock, limit, [&] { return shared_->answer.has_value(); });
}

LoopbackServer::LoopbackServer() {
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind a loopback test server");
  // One request per connection, so stopping never waits on an idle keep-alive.
  server_.set_keep_alive_max_count(1);
  server_.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
    // Runs before route lookup and then lets routing continue, so requests without a matching
    // route and each step of a redirect count as well.
    ++hits_;
    return httplib::Server::HandlerResponse::Unhandled;
  });
}

void LoopbackServer::start() {
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() only ends a server that is already running.
  while (!server_.is_running()) std::this_thread::sleep_for(1ms);
}

LoopbackServer::~LoopbackServer() {
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

namespace {

// The port in the zeroed address is 0, which lets the system choose a free one. getsockname() then
// reads back the choice, and the caller gets it through `port`.
int boundSocket(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    throw std::runtime_error("cannot bind a loopback socket");
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

HangingListener::HangingListener() {
  fd_ = boundSocket(port_);
  listen(fd_, 0);
  // This connection fills the backlog, so the next SYN is dropped.
  filler_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port_));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The system completes this handshake by itself, so connect() returns although nothing calls
  // accept().
  connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

HangingListener::~HangingListener() {
  close(filler_);
  close(fd_);
}

OneShotServer::OneShotServer(std::string response) {
  fd_ = boundSocket(port_);
  listen(fd_, 4);
  thread_ = std::thread([this, response = std::move(response)] {
    int connection = accept(fd_, nullptr, nullptr);
    if (connection < 0) return;
    char buffer[4096];
    std::string received;
    std::size_t headEnd;
    // A head may arrive in several pieces. If the client closes before the blank line, head_ and
    // body_ stay empty, but the response is still sent.
    while ((headEnd = received.find("\r\n\r\n")) == std::string::npos) {
      ssize_t count = recv(connection, buffer, sizeof buffer, 0);
      if (count <= 0) break;
      received.append(buffer, static_cast<std::size_t>(count));
    }
    if (headEnd != std::string::npos) {
      head_ = received.substr(0, headEnd + 4);
      std::string lower = head_;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::size_t length = 0;
      // The search text is 17 characters long: 2 for the line break and 15 for "content-length:".
      // stoul() skips the space and stops at the line end, so " 5\r\n" gives 5. Without the header
      // the length stays 0.
      if (auto at = lower.find("\r\ncontent-length:"); at != std::string::npos)
        length = std::stoul(lower.substr(at + 17));
      // The last recv() may already have brought part of the body along with the head.
      body_ = received.substr(headEnd + 4);
      while (body_.size() < length) {
        ssize_t count = recv(connection, buffer, sizeof buffer, 0);
        if (count <= 0) break;
        body_.append(buffer, static_cast<std::size_t>(count));
      }
    }
    // MSG_NOSIGNAL keeps a client that has already hung up from ending the test program with
    // SIGPIPE.
    send(connection, response.data(), response.size(), MSG_NOSIGNAL);
    close(connection);
  });
}

std::string OneShotServer::requestBody() {
  // Joining is what makes reading body_ without a lock correct. It blocks until a client has
  // connected and been answered.
  if (thread_.joinable()) thread_.join();
  return body_;
}

std::string OneShotServer::requestHead() {
  if (thread_.joinable()) thread_.join();
  return head_;
}

OneShotServer::~OneShotServer() {
  // Wakes a thread still blocked in accept() when no client ever came; otherwise the join would
  // not return. The descriptor is closed only after the thread is done with it.
  shutdown(fd_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  close(fd_);
}

int closedPort() {
  int port = 0;
  int fd = boundSocket(port);
  close(fd);
  return port;
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream out;
  out << file.rdbuf();
  return out.str();
}

std::string jsonAnswer(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::string bytesOf(const Json& chunk) {
  std::string out;
  // Values from 0 to 255 become single bytes; 255 is stored as '\xff'.
  for (const auto& byte : chunk) out.push_back(static_cast<char>(byte.get<int>()));
  return out;
}

bridge::Answer dispatchAndWait(bridge::Dispatcher& dispatcher, const std::string& name,
                               const Json& args, std::shared_ptr<RecordingSink> sink) {
  // Shared with the callback, so an answer later than the 15 s limit does not touch a promise that
  // is gone.
  auto done = std::make_shared<std::promise<bridge::Answer>>();
  dispatcher.dispatch(name, args, std::move(sink),
                      [done](bridge::Answer answer) { done->set_value(std::move(answer)); });
  auto future = done->get_future();
  if (future.wait_for(15s) != std::future_status::ready)
    return bridge::Answer{false, nullptr, "<no answer>"};
  return future.get();
}

}  // namespace kivo::test
