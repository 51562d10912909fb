#include "shell/gtk/bridge_transport.h"

#include <deque>
#include <functional>
#include <iostream>
#include <mutex>
#include <random>

#include "shell/gtk/bridge_script.h"
#include "shell/gtk/main_thread.h"

namespace kivo::shell {

using bridge::Json;

namespace {

constexpr const char* kHandlerName = "kivoapi";
// Events reach the page as JSON text for one fixed function rather than as a script of their
// own: a script per event had its payload parsed and compiled as code, several times the cost
// of parsing the same text as data.
constexpr const char* kDeliverScript = "window.__KIVOAPI_EVENTS__(batch);";

// Delivers events to one web view, one batch per main-loop turn so a fast
// stream never holds the window for long.
class WebViewEventSink : public bridge::EventSink,
                         public std::enable_shared_from_this<WebViewEventSink> {
 public:
  void attach(WebKitWebView* view) {
    std::lock_guard lock(mutex_);
    g_weak_ref_set(&view_, view);
  }

  // Main thread only, as are its calls.
  void observeDelivery(std::function<void(std::size_t)> observer) {
    delivered_ = std::move(observer);
  }

  ~WebViewEventSink() override { g_weak_ref_clear(&view_); }

  void emit(std::string_view event, std::string payloadJson) override {
    std::string pair;
    pair.reserve(payloadJson.size() + event.size() + 8);
    pair += '[';
    pair += Json(std::string(event)).dump();
    pair += ',';
    pair += payloadJson;
    pair += ']';
    bool schedule = false;
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(pair));
      if (!scheduled_) scheduled_ = schedule = true;
    }
    if (!schedule) return;
    auto* self = new std::shared_ptr<WebViewEventSink>(shared_from_this());
    g_idle_add_full(G_PRIORITY_DEFAULT, &WebViewEventSink::deliverOne, self, [](gpointer data) {
      delete static_cast<std::shared_ptr<WebViewEventSink>*>(data);
    });
  }

 private:
  // Events waiting together go to the page in one call, as a JSON array of
  // [event, payload] pairs handled in order: the page pays a fixed cost per
  // call that dominates a stream of small chunks. The batch is capped so one
  // turn of the page's loop stays short.
  static constexpr std::size_t kBatchBytes = 48 * 1024;

  static gboolean deliverOne(gpointer data) {
    auto& self = *static_cast<std::shared_ptr<WebViewEventSink>*>(data);
    std::string batch;
    bool more = false;
    {
      std::lock_guard lock(self->mutex_);
      if (self->queue_.empty()) {
        self->scheduled_ = false;
        return G_SOURCE_REMOVE;
      }
      batch = '[' + std::move(self->queue_.front());
      self->queue_.pop_front();
      while (!self->queue_.empty() && batch.size() + self->queue_.front().size() < kBatchBytes) {
        batch += ',';
        batch += self->queue_.front();
        self->queue_.pop_front();
      }
      batch += ']';
      more = !self->queue_.empty();
      if (!more) self->scheduled_ = false;
    }
    auto* view = static_cast<WebKitWebView*>(g_weak_ref_get(&self->view_));
    if (view) {
      deliver(view, batch);
      g_object_unref(view);
      if (self->delivered_) self->delivered_(batch.size());
    }
    return more ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
  }

  static void deliver(WebKitWebView* view, const std::string& batch) {
    // Payloads are JSON the host wrote, so always UTF-8; a GVariant string must be.
    if (!g_utf8_validate(batch.data(), static_cast<gssize>(batch.size()), nullptr)) {
      std::cerr << "bridge events dropped: not UTF-8\n";
      return;
    }
    GVariantDict args;
    g_variant_dict_init(&args, nullptr);
    g_variant_dict_insert_value(&args, "batch", g_variant_new_string(batch.c_str()));
    webkit_web_view_call_async_javascript_function(view, kDeliverScript, -1,
                                                   g_variant_dict_end(&args), nullptr, nullptr,
                                                   nullptr, nullptr, nullptr);
  }

  std::mutex mutex_;
  std::deque<std::string> queue_;
  bool scheduled_ = false;
  GWeakRef view_{};
  std::function<void(std::size_t)> delivered_;
};

gboolean onScriptMessage(WebKitUserContentManager*, JSCValue* value,
                         WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<BridgeTransport*>(self)->onMessage(value, reply);
  return TRUE;
}

// Completes a page promise on the main thread.
void answerOnMain(WebKitScriptMessageReply* reply, JSCContext* context, bridge::Answer answer) {
  // Releases the reply and context references taken in onMessage, so it must run exactly once for
  // each dispatched message.
  runOnMain([reply, context, answer = std::move(answer)] {
    if (answer.ok) {
      // Invalid UTF-8 in a result is replaced; the default handler would throw here.
      std::string json = answer.value.dump(-1, ' ', false, Json::error_handler_t::replace);
      JSCValue* value = jsc_value_new_from_json(context, json.c_str());
      webkit_script_message_reply_return_value(reply, value);
      g_object_unref(value);
    } else {
      webkit_script_message_reply_return_error_message(reply, answer.error.c_str());
    }
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  });
}

// Gathers the differing bits of every byte instead of stopping at the first mismatch, so the
// loop's length does not show where two keys of equal size part.
bool sameKey(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

std::string makeLaunchKey() {
  std::random_device random;
  static const char* kHex = "0123456789abcdef";
  std::string key;
  // Each digit uses the low four bits, so 0x2b gives 11 and thus 'b'; 32 digits make 128 bits.
  for (int i = 0; i < 32; ++i) key.push_back(kHex[random() & 15]);
  return key;
}

BridgeTransport::BridgeTransport(std::shared_ptr<bridge::Dispatcher> commands,
                                 std::shared_ptr<bridge::Dispatcher> facilities,
                                 std::string configJson)
    : commands_(std::move(commands)),
      facilities_(std::move(facilities)),
      key_(makeLaunchKey()),
      configJson_(std::move(configJson)),
      events_(std::make_shared<WebViewEventSink>()) {}

BridgeTransport::~BridgeTransport() = default;

void BridgeTransport::install(WebKitUserContentManager* manager) {
  const std::string source = bridgeScript(Json(key_).dump(), configJson_);
  // The script, and with it the key, goes only into pages whose address matches this pattern.
  const gchar* allow[] = {"kivoapi://localhost/*", nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName,
                                                                         nullptr);
  // The handler gets a bare pointer, so this object must outlive any message the manager can still
  // deliver.
  g_signal_connect(manager, "script-message-with-reply-received::kivoapi",
                   G_CALLBACK(onScriptMessage), this);
}

void BridgeTransport::attach(WebKitWebView* view) {
  static_cast<WebViewEventSink*>(events_.get())->attach(view);
}

void BridgeTransport::observeDelivery(std::function<void(std::size_t)> observer) {
  static_cast<WebViewEventSink*>(events_.get())->observeDelivery(std::move(observer));
}

void BridgeTransport::onMessage(JSCValue* value, WebKitScriptMessageReply* reply) {
  auto refuse = [&](const char* text) {
    webkit_script_message_reply_return_error_message(reply, text);
  };
  if (!jsc_value_is_string(value)) return refuse("malformed bridge message");
  gchar* text = jsc_value_to_string(value);
  // With exceptions turned off, bad JSON gives a discarded value, which the is_object test below
  // refuses.
  Json message = Json::parse(text, nullptr, false);
  g_free(text);
  if (!message.is_object() || !message.contains("key") || !message["key"].is_string() ||
      !sameKey(message["key"].get<std::string>(), key_)) {
    // Frames other than the app's top frame (sandboxed previews) land here.
    return refuse("bridge call refused");
  }
  const std::string kind = message.value("kind", "");
  if (!message.contains("name") || !message["name"].is_string())
    return refuse("malformed bridge message");
  const std::string name = message["name"].get<std::string>();
  Json args = message.contains("args") ? message["args"] : Json::object();
  // Any other kind leaves this null and is refused before a reference is taken.
  auto dispatcher = kind == "invoke" ? commands_ : kind == "facility" ? facilities_ : nullptr;
  if (!dispatcher) return refuse("malformed bridge message");

  // The answer may come after this handler has returned, so reply and context need references of
  // their own until answerOnMain drops them.
  webkit_script_message_reply_ref(reply);
  JSCContext* context = jsc_value_get_context(value);
  g_object_ref(context);
  dispatcher->dispatch(name, std::move(args), events_, [reply, context](bridge::Answer answer) {
    answerOnMain(reply, context, std::move(answer));
  });
}

}  // namespace kivo::shell
