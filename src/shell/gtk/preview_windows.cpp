#include "shell/gtk/preview_windows.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/navigation_rules.h"

namespace kivo::shell {

namespace {

constexpr const char* kDefaultTitle = "HTML preview";
constexpr int kWidth = 960;
constexpr int kHeight = 640;

// Dialogs are refused by the window anyway (script-dialog); answering them inside the page
// spares an alert() loop a round trip to this process for every box.
constexpr const char* kNoDialogsScript =
    "window.alert = function () {};"
    "window.confirm = function () { return false; };"
    "window.prompt = function () { return null; };"
    "window.print = function () {};";

}  // namespace

struct PreviewWindows::Preview {
  PreviewWindows* owner = nullptr;
  std::uint64_t id = 0;
  std::string title;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  WebKitWebContext* context = nullptr;
  ClosedHandler onClosed;
  bool documentShown = false;
  guint closeSource = 0;

  void showTitle() {
    const gchar* pageTitle = view ? webkit_web_view_get_title(view) : nullptr;
    const char* text = pageTitle && *pageTitle ? pageTitle
                       : !title.empty()        ? title.c_str()
                                               : kDefaultTitle;
    gtk_window_set_title(GTK_WINDOW(window), text);
  }
};

namespace {

using Preview = PreviewWindows::Preview;

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  auto* preview = static_cast<Preview*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    // The engine does not say which frame a navigation is for, but it does say which response
    // would become the window's document: after the preview's own, none may.
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (preview->documentShown &&
        webkit_response_policy_decision_is_main_frame_main_resource(response)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  if (uri && previewNavigation(uri, newWindow) == Navigation::kUse)
    webkit_policy_decision_use(decision);
  else
    webkit_policy_decision_ignore(decision);
  return TRUE;
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<Preview*>(data)->documentShown = true;
}

// A refused navigation would otherwise replace the preview with an error page.
gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer) { return TRUE; }

gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer) { return TRUE; }

gboolean onPrint(WebKitWebView*, WebKitPrintOperation*, gpointer) { return TRUE; }

gboolean onPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  webkit_permission_request_deny(request);
  return TRUE;
}

GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

void onTitleChanged(GObject*, GParamSpec*, gpointer data) {
  static_cast<Preview*>(data)->showTitle();
}

void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  webkit_download_cancel(download);
}

// Closing touches the window the signal came from: leave that to the next turn of the loop.
void closeLater(Preview* preview) {
  if (preview->closeSource != 0) return;
  preview->closeSource = g_idle_add(
      [](gpointer data) -> gboolean {
        auto* p = static_cast<Preview*>(data);
        p->closeSource = 0;
        p->owner->close(p->id);
        return G_SOURCE_REMOVE;
      },
      preview);
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
  closeLater(static_cast<Preview*>(data));
  return TRUE;
}

void onViewClose(WebKitWebView*, gpointer data) { closeLater(static_cast<Preview*>(data)); }

WebKitWebView* makeView(WebKitWebContext* context) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* script =
      webkit_user_script_new(kNoDialogsScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);
  webkit_settings_set_enable_html5_database(settings, FALSE);
  webkit_settings_set_hardware_acceleration_policy(
      settings, g_getenv("KIVOAPI_GPU") ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND
                                        : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  auto* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                   "user-content-manager", content, "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  return view;
}

}  // namespace

PreviewWindows::PreviewWindows() = default;

PreviewWindows::~PreviewWindows() { closeAll(); }

std::uint64_t PreviewWindows::open(const std::string& html, const std::string& title,
                                   ClosedHandler onClosed) {
  auto preview = std::make_unique<Preview>();
  Preview* p = preview.get();
  p->owner = this;
  p->id = nextId_++;
  p->title = title;
  p->onClosed = std::move(onClosed);
  // A context of its own: nothing is stored, nothing is shared with the chat's pages, and the
  // view cannot be given a web process that serves another view.
  p->context = webkit_web_context_new_ephemeral();
  g_signal_connect(p->context, "download-started", G_CALLBACK(onDownloadStarted), nullptr);
  p->view = makeView(p->context);
  // The view goes with its window, whenever GTK lets go of it; its context must last as long.
  g_object_set_data_full(G_OBJECT(p->view), "kivo-preview-context", p->context, g_object_unref);

  p->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(p->window), kWidth, kHeight);
  p->showTitle();
  gtk_container_add(GTK_CONTAINER(p->window), GTK_WIDGET(p->view));

  g_signal_connect(p->view, "decide-policy", G_CALLBACK(onDecidePolicy), p);
  g_signal_connect(p->view, "load-changed", G_CALLBACK(onLoadChanged), p);
  g_signal_connect(p->view, "load-failed", G_CALLBACK(onLoadFailed), p);
  g_signal_connect(p->view, "script-dialog", G_CALLBACK(onScriptDialog), p);
  g_signal_connect(p->view, "print", G_CALLBACK(onPrint), p);
  g_signal_connect(p->view, "permission-request", G_CALLBACK(onPermissionRequest), p);
  g_signal_connect(p->view, "create", G_CALLBACK(onCreate), p);
  g_signal_connect(p->view, "close", G_CALLBACK(onViewClose), p);
  g_signal_connect(p->view, "notify::title", G_CALLBACK(onTitleChanged), p);
  g_signal_connect(p->window, "delete-event", G_CALLBACK(onDelete), p);

  webkit_web_view_load_html(p->view, html.c_str(), nullptr);
  gtk_widget_show_all(p->window);
  previews_.emplace(p->id, std::move(preview));
  return p->id;
}

bool PreviewWindows::close(std::uint64_t id) {
  auto it = previews_.find(id);
  if (it == previews_.end()) return false;
  std::unique_ptr<Preview> preview = std::move(it->second);
  previews_.erase(it);
  if (preview->closeSource != 0) g_source_remove(preview->closeSource);
  g_signal_handlers_disconnect_by_data(preview->view, preview.get());
  g_signal_handlers_disconnect_by_data(preview->window, preview.get());
  // A page busy in a loop never reads the request to close: end its process outright.
  webkit_web_view_terminate_web_process(preview->view);
  gtk_widget_destroy(preview->window);
  if (preview->onClosed) preview->onClosed(id);
  return true;
}

void PreviewWindows::closeAll() {
  while (!previews_.empty()) close(previews_.begin()->first);
}

}  // namespace kivo::shell
