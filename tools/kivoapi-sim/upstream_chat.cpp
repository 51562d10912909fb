/*
 * Relays a chat request to another OpenAI-compatible service and streams the answer back. A
 * transfer thread fills an UpstreamPipe while the response writer empties it, with the pipe's
 * mutex and condition variable between them. The handler waits for the upstream status first,
 * because it must be set before the body starts. When the response is released, the transfer is
 * joined and the account is charged by the bytes received.
 */
#include "upstream_chat.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "chat_scenarios.h"
#include "http_forwarder.h"
#include "http_helpers.h"

namespace kivoapi_sim {
namespace {

// Carries the upstream answer from the transfer thread to the response writer.
struct UpstreamPipe {
  std::mutex mutex;
  std::condition_variable changed;
  bool head_ready = false;
  ForwardHead head;
  std::deque<std::string> chunks;
  bool finished = false;
  std::string error;
  // Atomic because the transfer callbacks read it without taking the mutex.
  std::atomic<bool> cancelled{false};
  std::thread transfer;
  size_t bytes = 0;
};

constexpr auto kHeadTimeout = std::chrono::seconds(120);
// Upstream answers are charged by size: about one token per four bytes of event data,
// at a flat price per thousand tokens.
constexpr std::int64_t kUpstreamMicrosPer1kTokens = 2000;

}  // namespace

void forward_chat_upstream(SimContext& context, const Account& account, nlohmann::json body,
                           httplib::Response& res) {
  if (!context.options.upstream_model.empty()) body["model"] = context.options.upstream_model;
  // The service's own web_search tool means nothing to another provider.
  if (body.contains("tools") && body["tools"].is_array()) {
    nlohmann::json functions = nlohmann::json::array();
    for (const auto& tool : body["tools"]) {
      if (tool.is_object() && tool.value("type", "") == "function") functions.push_back(tool);
    }
    // With no function tools left, the key is removed altogether instead of sending an empty list.
    if (functions.empty()) {
      body.erase("tools");
    } else {
      body["tools"] = functions;
    }
  }
  bool stream = body.value("stream", false);

  ForwardRequest request{"POST",
                         context.options.upstream_url + "/chat/completions",
                         {{"Authorization", "Bearer " + context.upstream_key},
                          {"Content-Type", "application/json"},
                          {"Accept", stream ? "text/event-stream" : "application/json"}},
                         body.dump(),
                         600};
  auto pipe = std::make_shared<UpstreamPipe>();
  // The thread captures the pipe and the request by value, since it normally outlives this
  // function call.
  pipe->transfer = std::thread([pipe, request] {
    std::string error = forward_streaming(
        request,
        [&](const ForwardHead& head) {
          std::lock_guard lock(pipe->mutex);
          pipe->head = head;
          pipe->head_ready = true;
          pipe->changed.notify_all();
        },
        [&](const char* data, size_t size) {
          if (pipe->cancelled) return false;
          std::lock_guard lock(pipe->mutex);
          pipe->chunks.emplace_back(data, size);
          pipe->bytes += size;
          pipe->changed.notify_all();
          return true;
        },
        [&] { return !pipe->cancelled.load(); });
    // Runs on success and failure alike; without the finished flag the waiting side would never
    // learn that no more chunks are coming.
    std::lock_guard lock(pipe->mutex);
    pipe->error = error;
    pipe->finished = true;
    pipe->changed.notify_all();
  });

  std::unique_lock lock(pipe->mutex);
  // Also wakes on finished, so a connection that fails early is reported at once instead of after
  // the full timeout.
  pipe->changed.wait_for(lock, kHeadTimeout, [&] { return pipe->head_ready || pipe->finished; });
  if (!pipe->head_ready) {
    std::string error = pipe->error.empty() ? "no answer in time" : pipe->error;
    pipe->cancelled = true;
    // The transfer thread needs this mutex to record its end, so joining while still holding it
    // would deadlock.
    lock.unlock();
    pipe->transfer.join();
    return send_json(res, 502, error_body("upstream request failed: " + error, "upstream_error"));
  }
  res.status = pipe->head.status;
  std::string content_type =
      pipe->head.content_type.empty() ? "application/octet-stream" : pipe->head.content_type;
  lock.unlock();

  res.set_chunked_content_provider(
      content_type,
      [pipe](size_t, httplib::DataSink& sink) {
        std::unique_lock lock(pipe->mutex);
        while (true) {
          pipe->changed.wait(lock, [&] { return !pipe->chunks.empty() || pipe->finished; });
          // Chunks are drained before finished counts: the loop ends only when the queue is empty
          // and the transfer is over.
          if (pipe->chunks.empty()) break;
          std::string chunk = std::move(pipe->chunks.front());
          pipe->chunks.pop_front();
          // Unlocked during the write so that a slow client does not block the transfer thread
          // from queueing more data.
          lock.unlock();
          if (!sink.write(chunk.data(), chunk.size())) {
            pipe->cancelled = true;
            return false;
          }
          lock.lock();
        }
        sink.done();
        return true;
      },
      [pipe, &context, account_id = account.id](bool) {
        pipe->cancelled = true;
        // The join must come before the pipe is destroyed, as destroying a joinable thread
        // terminates the process. It also means bytes can be read here without the lock.
        if (pipe->transfer.joinable()) pipe->transfer.join();
        // 4000 bytes count as 1000 tokens and cost 2000 micros; under 4 bytes the token count is 0
        // and the minimum charge of 1 applies.
        std::int64_t tokens = static_cast<std::int64_t>(pipe->bytes / 4);
        context.accounts.charge(
            account_id, std::max<std::int64_t>(1, tokens * kUpstreamMicrosPer1kTokens / 1000));
      });
}

}  // namespace kivoapi_sim
