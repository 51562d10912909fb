/*
 * Answers chat completions, either by passing them to a configured upstream or by playing a
 * planned reply. A request passes the account, body and balance checks, then the upstream branch,
 * and only then local parsing and model lookup. The planned reply decides what follows: an error,
 * plain text, a stream or one JSON document. Local answers other than errors are charged by
 * estimated tokens; a stream is charged when it ends, because only then is the amount sent known.
 */
#include <chrono>
#include <memory>
#include <thread>
#include <variant>

#include "chat_request.h"
#include "chat_scenarios.h"
#include "chat_stream.h"
#include "http_helpers.h"
#include "model_catalog.h"
#include "routes.h"
#include "upstream_chat.h"

namespace kivoapi_sim {

namespace {

// Multiplies before dividing, so the fraction is lost only once, and charges at least 1. For
// example, 10 prompt tokens at 150 and 5 completion tokens at 600 make 4500 / 1000 = 4, while 3
// prompt tokens at 100 alone make 0, which is raised to 1.
std::int64_t chat_cost_micros(const ChatModel& model, const TokenUsage& usage) {
  std::int64_t cost = (usage.prompt_tokens * model.input_micros_per_1k +
                       usage.completion_tokens * model.output_micros_per_1k) /
                      1000;
  return std::max<std::int64_t>(cost, 1);
}

// Waits between events; false when the server is shutting down meanwhile.
bool pause(const SimContext& context, int ms) {
  // Sleeping in short slices lets a shutdown be noticed within about 50 ms. A wait of 120 ms
  // sleeps 50, 50 and 20.
  constexpr int kSlice = 50;
  while (ms > 0 && !context.stopping) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, kSlice)));
    ms -= kSlice;
  }
  return !context.stopping;
}

// Writes the planned answer as server-sent events, one event per piece with the configured
// delay between them, and charges for what was actually sent when the stream ends (a stopped
// answer costs less).
void stream_reply(SimContext& context, httplib::Response& res, const Account& account,
                  const ChatModel& model, std::shared_ptr<ChatReply> reply,
                  CompletionIdentity identity, std::int64_t prompt_tokens) {
  // The provider and the closing callback both run after this function has returned, so the byte
  // counter they share lives on the heap.
  auto sent_bytes = std::make_shared<size_t>(0);
  int latency = context.options.latency_ms;
  const SimContext& shared = context;
  res.set_header("Cache-Control", "no-cache");
  res.set_header("X-Accel-Buffering", "no");
  res.set_chunked_content_provider(
      "text/event-stream",
      [&shared, reply, identity, sent_bytes, latency, prompt_tokens](size_t,
                                                                     httplib::DataSink& sink) {
        auto write = [&sink](const std::string& event) {
          return sink.write(event.data(), event.size());
        };
        // Two flags, because a side event counts as an event for the delay but must not use up the
        // first-delta mark that chunk_for_delta() receives.
        bool first_delta = true;
        bool first_event = true;
        // An empty stream skips straight to the done marker, without a finish or usage chunk, and
        // leaves the counter at zero.
        if (reply->kind != ChatReply::Kind::kEmptyStream) {
          for (const auto& piece : reply->pieces) {
            if (!first_event && !pause(shared, latency)) return false;
            first_event = false;
            nlohmann::json data = piece.kind == ChatPiece::Kind::kSideEvent
                                      ? piece.data
                                      : chunk_for_delta(identity, piece.data, first_delta);
            if (piece.kind == ChatPiece::Kind::kDelta) first_delta = false;
            // Bytes are counted only after the write succeeded, so a piece that the client did not
            // take is not charged.
            if (!write(sse_event(data))) return false;
            *sent_bytes += generated_bytes(piece);
          }
          if (!pause(shared, latency)) return false;
          TokenUsage usage{prompt_tokens, estimate_tokens(*sent_bytes)};
          if (!write(sse_event(finish_chunk(identity, reply->finish_reason))) ||
              !write(sse_event(usage_chunk(identity, usage)))) {
            return false;
          }
        }
        if (!write(sse_done())) return false;
        sink.done();
        return true;
      },
      [&context, account_id = account.id, model, sent_bytes, prompt_tokens](bool) {
        // Runs for finished and broken streams alike, hence the ignored flag. With no bytes sent
        // the completion part is 0, and the prompt is still charged.
        TokenUsage usage{prompt_tokens, *sent_bytes ? estimate_tokens(*sent_bytes) : 0};
        context.accounts.charge(account_id, chat_cost_micros(model, usage));
      });
}

}  // namespace

void register_chat_routes(httplib::Server& server, SimContext& context) {
  server.Post("/v1/chat/completions", [&context](const httplib::Request& req,
                                                 httplib::Response& res) {
    auto account = require_account(context, req, res);
    if (!account) return;
    auto body = require_json_body(req, res);
    if (!body) return;
    // The cost is not known yet, so any positive balance passes, even one smaller than the final
    // charge.
    if (account->balance_micros <= 0) {
      return send_json(res, 402,
                       error_body("Insufficient balance: top up your KivoAPI account",
                                  "insufficient_quota", "insufficient_balance"));
    }
    // The upstream gets the body before local parsing, so the request and model checks below do
    // not apply to forwarded chats.
    if (!context.options.upstream_url.empty()) {
      return forward_chat_upstream(context, *account, *body, res);
    }
    auto parsed = read_chat_request(*body);
    if (auto* problem = std::get_if<RequestProblem>(&parsed)) {
      return send_error(res, 400, problem->message);
    }
    const auto& request = std::get<ChatRequestView>(parsed);
    const ChatModel* model = find_chat_model(request.model);
    if (!model) {
      std::string hint =
          find_image_model(request.model) ? " (it is an image model: use images/generations)" : "";
      return send_json(res, 404,
                       error_body("The model '" + request.model + "' does not exist" + hint,
                                  "invalid_request_error", "model_not_found"));
    }

    // The same number goes into the scenario and the completion id, which ties an answer to the
    // plan that produced it.
    std::uint64_t sequence = context.next_sequence();
    // The lookup is bound to this account's id, so a scenario can describe only files readable by
    // the caller, and it sees just their name and size.
    ScenarioContext scenario_context{
        sequence,
        [&context,
         account_id = account->id](const std::string& file_id) -> std::optional<StoredFileSummary> {
          auto stored = context.files.read(account_id, file_id);
          if (!stored) return std::nullopt;
          return StoredFileSummary{stored->first.filename, stored->first.bytes};
        }};
    // Shared ownership, since a streamed reply is still being read after the handler has returned.
    auto reply = std::make_shared<ChatReply>(plan_chat_reply(request, scenario_context));
    CompletionIdentity identity{"chatcmpl-sim-" + std::to_string(sequence), request.model,
                                context.now_seconds()};
    std::int64_t prompt_tokens = estimate_tokens(request.prompt_chars);

    switch (reply->kind) {
      case ChatReply::Kind::kError:
        // Revokes the token that came with this very request; the planned error is still
        // delivered. Error replies are not charged.
        if (reply->scenario == "revoke-token") context.accounts.revoke_token(bearer_token(req));
        for (const auto& [name, value] : reply->headers) res.set_header(name, value);
        return send_json(res, reply->status, reply->error_body);
      case ChatReply::Kind::kPlainText: {
        // Plain text is sent whole even when the request asked for a stream, so it is charged here
        // by its full size.
        TokenUsage usage{prompt_tokens, estimate_tokens(reply->plain_text.size())};
        context.accounts.charge(account->id, chat_cost_micros(*model, usage));
        return res.set_content(reply->plain_text, "text/plain; charset=utf-8");
      }
      case ChatReply::Kind::kCompletion:
      case ChatReply::Kind::kEmptyStream:
        break;
    }
    if (request.stream) {
      return stream_reply(context, res, *account, *model, reply, identity, prompt_tokens);
    }
    size_t bytes = 0;
    for (const auto& piece : reply->pieces) bytes += generated_bytes(piece);
    // Zero bytes count as zero tokens without asking estimate_tokens(), the same rule as at the
    // end of a stream.
    TokenUsage usage{prompt_tokens, bytes ? estimate_tokens(bytes) : 0};
    context.accounts.charge(account->id, chat_cost_micros(*model, usage));
    send_json(res, 200, completion_document(identity, *reply, usage));
  });
}

}  // namespace kivoapi_sim
