#include "shell/gtk/gtk_shell.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <iostream>

#include "assets/asset_store.h"
#include "bridge/dispatcher.h"
#include "shell/file_access.h"
#include "shell/gtk/app_identity.h"
#include "shell/gtk/bridge_transport.h"
#include "shell/gtk/desktop_notices.h"
#include "shell/gtk/host_facilities.h"
#include "shell/gtk/instance_requests.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/memory_pressure.h"
#include "shell/gtk/page_memory.h"
#include "shell/gtk/preview_facilities.h"
#include "shell/gtk/preview_windows.h"
#include "shell/gtk/scheme_handler.h"
#include "shell/navigation_rules.h"
#include "shell/page_restarts.h"
#include "shell/program_libraries.h"
#include "shell/window_state.h"

namespace kivo::shell {

namespace {

constexpr const char* kStartUri = "kivoapi://localhost/";

struct Shell {
  ShellSetup setup;
  std::string statePath;
  WindowStates states;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  WebKitWebContext* context = nullptr;
  std::unique_ptr<BridgeTransport> transport;
  std::shared_ptr<bridge::WorkerPool> pool;
  std::shared_ptr<PreviewWindows> previews = std::make_shared<PreviewWindows>();
  std::shared_ptr<GtkDesktopSurface> surface;  // window title and desktop notifications
  int exitStatus = 0;
  bool screenshotTaken = false;
  bool closing = false;
  guint closeTimer = 0;
  PageRestarts pageRestarts;
  guint pageReloadTimer = 0;
  WebKitUserScript* restartMark = nullptr;  // in place from a page's end to the next load
  std::unique_ptr<PageMemory> pageMemory;   // when the page's module is there to release

  // Remembers the window's current placement (only while it is shown normally,
  // so a maximized window comes back to its previous size).
  void capturePlacement() {
    // Without a realized window there is nothing to measure, and the stored entry stays as it was.
    if (!window || !gtk_widget_get_realized(window)) return;
    WindowPlacement& p = states[HostConfiguration::kWindowLabel];
    GdkWindow* gdk = gtk_widget_get_window(window);
    GdkWindowState state = gdk ? gdk_window_get_state(gdk) : GdkWindowState(0);
    p.maximized = state & GDK_WINDOW_STATE_MAXIMIZED;
    p.fullscreen = state & GDK_WINDOW_STATE_FULLSCREEN;
    // The two flags are updated on every capture, size and position only here: a window last saved
    // at 1000x700 and now maximized keeps 1000x700 with maximized set.
    if (!p.maximized && !p.fullscreen) {
      gtk_window_get_size(GTK_WINDOW(window), &p.width, &p.height);
      gtk_window_get_position(GTK_WINDOW(window), &p.x, &p.y);
      p.hasPosition = true;
    }
  }

  void saveState() {
    capturePlacement();
    if (auto error = saveWindowStates(statePath, states); !error.empty())
      std::cerr << "window-state: " << error << '\n';
  }

  // The label only selects the stored entry; the placement goes to the main window in any case. An
  // unknown label changes nothing.
  void applyPlacement(const std::string& label) {
    auto it = states.find(label);
    if (it == states.end() || !window) return;
    const WindowPlacement& p = it->second;
    gtk_window_set_default_size(GTK_WINDOW(window), p.width, p.height);
    // The default size counts only until the window is first shown, so a window already on screen
    // needs an explicit resize.
    if (gtk_widget_get_realized(window)) gtk_window_resize(GTK_WINDOW(window), p.width, p.height);
    if (p.hasPosition) gtk_window_move(GTK_WINDOW(window), p.x, p.y);
    // Maximizing comes after size and position, so that the window has a normal placement to
    // return to.
    if (p.maximized) gtk_window_maximize(GTK_WINDOW(window));
  }
};

// The main frame never leaves the app and nothing here opens the system browser: the engine
// does not say which frame a navigation comes from, so a click inside any frame would pass for
// the user's. Links the user clicks in the top frame reach the browser through the bridge.
gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer) {
  // Other decisions, such as those about responses, fall through to WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  // A missing address, or any verdict other than kUse, cancels the navigation.
  if (uri && mainViewNavigation(uri, newWindow) == Navigation::kUse)
    webkit_policy_decision_use(decision);
  else
    webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Returning null refuses the request for a new view, so window.open gets no window.
GtkWidget* onCreateWebView(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// The page holds back store writes while data changes quickly; before the window goes, it gets
// this long to write them.
constexpr guint kPageFlushTimeoutMs = 2000;
// Runs as the body of an async function, which is why await is allowed and the reply comes only
// after flush settles. A page that has not defined the function answers at once.
constexpr const char* kPageFlushScript =
    "const flush = window.__kivoapiFlushPendingWrites;"
    "if (typeof flush === 'function') await flush();"
    "return true;";

// Reached from the page's answer, the timeout, or a repeated close of the view. The answer can
// still arrive after the timeout has destroyed the window, so both the timer and the window are
// checked before use.
void finishClose(Shell* shell) {
  if (shell->closeTimer != 0) g_source_remove(shell->closeTimer);
  shell->closeTimer = 0;
  if (shell->window) gtk_widget_destroy(shell->window);
}

void onPageFlushed(GObject* view, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  // A failed flush is only logged; the window closes all the same.
  if (error) {
    std::cerr << "page flush before closing: " << error->message << '\n';
    g_error_free(error);
  }
  if (value) g_object_unref(value);
  finishClose(static_cast<Shell*>(data));
}

gboolean onPageFlushTimeout(gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  // The timer ends through the return value below, so its id is cleared first to keep finishClose
  // from removing it as well.
  shell->closeTimer = 0;
  std::cerr << "page flush before closing: no answer in time\n";
  finishClose(shell);
  return G_SOURCE_REMOVE;
}

// Lets the page write what it holds back, then destroys the window. Answers false when a close
// is already under way, so that a second request closes at once.
bool beginClose(Shell* shell) {
  // closing is never reset: once a close has begun, it ends with the window destroyed.
  if (shell->closing || !shell->view) return false;
  shell->closing = true;
  // The timer starts before the script call, so a page that hangs cannot keep the window open for
  // more than about 2000 ms.
  shell->closeTimer = g_timeout_add(kPageFlushTimeoutMs, onPageFlushTimeout, shell);
  webkit_web_view_call_async_javascript_function(shell->view, kPageFlushScript, -1, nullptr,
                                                 nullptr, nullptr, nullptr, onPageFlushed, shell);
  return true;
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  shell->saveState();
  // TRUE stops GTK from destroying the window now, as finishClose will do it later. On a second
  // request FALSE lets GTK destroy it at once.
  return beginClose(shell) ? TRUE : FALSE;
}

// WebDriver ends its session by closing the view; save and close the window
// rather than letting the process die with it.
void onViewClose(WebKitWebView*, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  shell->saveState();
  // This signal has no default action that destroys the window, so a repeated request has to call
  // finishClose itself.
  if (!beginClose(shell)) finishClose(shell);
}

void onDestroy(GtkWidget*, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  shell->window = nullptr;
  if (shell->surface) shell->surface->detach();
  // Previews go with the chat; a busy one would outlive the program otherwise.
  shell->previews->closeAll();
  gtk_main_quit();
}

// The page reads the mark when it starts, to tell the user why the window started over.
constexpr const char* kRestartMarkScript = "window.__KIVOAPI_PAGE_RESTARTED__ = true;";

void markPageRestart(Shell* shell) {
  if (shell->restartMark || !shell->view) return;
  const gchar* allow[] = {"kivoapi://localhost/*", nullptr};
  shell->restartMark =
      webkit_user_script_new(kRestartMarkScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(shell->view),
                                         shell->restartMark);
}

void clearPageRestartMark(Shell* shell) {
  if (!shell->restartMark) return;
  if (shell->view)
    webkit_user_content_manager_remove_script(webkit_web_view_get_user_content_manager(shell->view),
                                              shell->restartMark);
  webkit_user_script_unref(shell->restartMark);
  shell->restartMark = nullptr;
}

gboolean onPageReloadDue(gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  shell->pageReloadTimer = 0;
  if (shell->view && !shell->closing) {
    markPageRestart(shell);
    webkit_web_view_load_uri(shell->view, kStartUri);
  }
  return G_SOURCE_REMOVE;
}

const char* terminationText(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "went past its memory limit";
    default:
      return "was ended";
  }
}

// Everything the page shows comes back from its own storage, as after a restart of the
// program; an answer that was streaming is shown interrupted, with its text so far.
void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                            gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  if (shell->closing) {
    finishClose(shell);
    return;
  }
  const auto wait = shell->pageRestarts.afterEnd(PageRestarts::Clock::now());
  std::cerr << "the page's process " << terminationText(reason) << "; loading the page again"
            << (wait.count() > 0 ? " in " + std::to_string(wait.count() / 1000) + " s" : "")
            << '\n';
  if (shell->pageReloadTimer != 0) g_source_remove(shell->pageReloadTimer);
  shell->pageReloadTimer = g_timeout_add(static_cast<guint>(wait.count()), onPageReloadDue, shell);
}

// Hands the automation session the existing view instead of a new one, so WebDriver drives the
// real chat window.
WebKitWebView* onAutomationCreateView(WebKitAutomationSession*, gpointer data) {
  return static_cast<Shell*>(data)->view;
}

void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "kivoapi-chat");
  webkit_application_info_set_version(info, 2, 16, 11);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(onAutomationCreateView), data);
}

// Reads screenshotPath without a check, because onLoadChanged starts a snapshot only when it is
// set. A failed snapshot or a failed write turns the exit status to 1.
void onSnapshot(GObject* object, GAsyncResult* result, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  GError* error = nullptr;
  cairo_surface_t* surface =
      webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(object), result, &error);
  const std::string& path = *shell->setup.options.screenshotPath;
  if (!surface) {
    std::cerr << "screenshot failed: " << (error ? error->message : "no image") << '\n';
    if (error) g_error_free(error);
    shell->exitStatus = 1;
  } else {
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
      std::cerr << "cannot write " << path << '\n';
      shell->exitStatus = 1;
    }
    cairo_surface_destroy(surface);
  }
  // Destroying the window directly raises no delete-event, so this path neither saves the
  // placement nor waits for a page flush.
  if (shell->window) gtk_widget_destroy(shell->window);
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  // Only the load after an end is marked; one the user or the page starts later is not.
  if (event == WEBKIT_LOAD_FINISHED) clearPageRestartMark(shell);
  if (event != WEBKIT_LOAD_FINISHED || !shell->setup.options.screenshotPath ||
      shell->screenshotTaken)
    return;
  shell->screenshotTaken = true;
  // Let the page render its first screen (fonts, lazy chunks) before the shot.
  g_timeout_add(
      1500,
      [](gpointer d) -> gboolean {
        auto* s = static_cast<Shell*>(d);
        if (s->view)
          webkit_web_view_get_snapshot(s->view, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                       WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, onSnapshot, s);
        return G_SOURCE_REMOVE;
      },
      shell);
  (void)view;
}

GdkPixbuf* loadIcon() {
  auto asset = assets::AssetStore::embedded().get("/icons/128x128.png");
  // Accepts only an asset stored under exactly this path; otherwise the result is null and the
  // caller sets no icon.
  if (!asset || asset->key != "/icons/128x128.png") return nullptr;
  // The stream reads the asset's bytes in place without copying, so asset must stay alive until
  // the pixbuf is decoded below.
  GInputStream* stream =
      g_memory_input_stream_new_from_data(asset->bytes.data(), asset->bytes.size(), nullptr);
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr);
  g_object_unref(stream);
  return pixbuf;
}

// Adds the two placement commands to the table that serves the page's invoke calls. The handlers
// keep a reference to shell, so they must not run after runGtkShell has returned.
void addWindowStateCommands(Shell& shell) {
  using bridge::ArgType;
  using bridge::Call;
  shell.setup.commands->add(
      {"save_window_state", {{"flags", ArgType::kUnsigned}}, [&shell](Call call) {
         // GTK may be used on the main thread only, so the work is posted there, and the page's
         // promise resolves only after it is done.
         runOnMain([&shell, call] {
           shell.saveState();
           call.resolve(nullptr);
         });
       }});
  shell.setup.commands->add({"restore_state",
                             {{"label", ArgType::kString}, {"flags", ArgType::kUnsigned}},
                             [&shell](Call call) {
                               runOnMain([&shell, call] {
                                 shell.applyPlacement(call.str("label"));
                                 call.resolve(nullptr);
                               });
                             }});
}

}  // namespace

int runGtkShell(ShellSetup setup) {
  Shell shell;
  shell.setup = std::move(setup);
  const HostOptions& options = shell.setup.options;

  // A chat window gains little from GPU compositing and it costs about a fifth
  // of the idle memory; KIVOAPI_GPU=1 turns it back on. WebDriver screenshots
  // wait for a compositing frame, so automation keeps it on demand, unless
  // KIVOAPI_USER_COMPOSITING is set: benchmarks drive the program through
  // WebDriver and must measure the mode users run.
  const bool onDemandCompositing =
      g_getenv("KIVOAPI_GPU") || (options.automation && !g_getenv("KIVOAPI_USER_COMPOSITING"));
  // Without compositing the page reaches the window in shared memory, so the DMA-BUF
  // renderer, which only carries composited frames, would never be used; setting it up
  // (an EGL display, a look for GPU devices) took about 70 ms of every start. Must be
  // decided before WebKit first looks at the display.
  if (!onDemandCompositing) g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);

  if (!gtk_init_check(nullptr, nullptr)) throw ShellError("cannot open the display");
  setAppIdentity();
  for (const std::string& dir : {options.configDir, options.dataDir}) {
    if (auto error = ensurePrivateDirectory(dir); !error.empty()) throw ShellError(error);
  }
  shell.statePath = options.configDir + "/" + HostConfiguration::kWindowStateFile;
  shell.states = loadWindowStates(shell.statePath);

  const std::string webData = options.dataDir + "/webdata";
  const std::string webCache = options.dataDir + "/cache";
  WebKitMemoryPressureSettings* networkPressure = newMemoryPressureSettings();
  // The network process is shared by every context and starts with the first of them.
  webkit_website_data_manager_set_memory_pressure_settings(networkPressure);
  webkit_memory_pressure_settings_free(networkPressure);
  // WebKit loads the page's module from this folder into the page's process.
  const auto pageModule = webExtensionDirectory(shell.setup.executablePath);
  WebKitMemoryPressureSettings* pagePressure = newMemoryPressureSettings(
      pageModule ? MemoryPressure::kPollSecondsBesidePageModule : MemoryPressure::kPollSeconds);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", webData.c_str(), "base-cache-directory", webCache.c_str(), nullptr);
  shell.context =
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                      "memory-pressure-settings", pagePressure, nullptr));
  webkit_memory_pressure_settings_free(pagePressure);
  g_object_unref(data);
  registerAppScheme(shell.context);
  if (pageModule)
    webkit_web_context_set_web_extensions_directory(shell.context, pageModule->c_str());
  if (options.automation) {
    webkit_web_context_set_automation_allowed(shell.context, TRUE);
    g_signal_connect(shell.context, "automation-started", G_CALLBACK(onAutomationStarted), &shell);
  }

  shell.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(shell.window);
  gtk_window_set_title(window, HostConfiguration::kWindowTitle);
  gtk_window_set_resizable(window, TRUE);
  gtk_window_set_default_size(window, HostConfiguration::kWindowWidth,
                              HostConfiguration::kWindowHeight);
  if (GdkPixbuf* icon = loadIcon()) {
    gtk_window_set_default_icon(icon);  // the preview windows too
    gtk_window_set_icon(window, icon);
    g_object_unref(icon);
  }
  if (!options.screenshotPath) shell.applyPlacement(HostConfiguration::kWindowLabel);
  InstanceRequests instanceRequests(shell.setup.instanceSocket, window,
                                    [&shell] { return shell.window && !shell.closing; });

  addWindowStateCommands(shell);
  shell.surface = std::make_shared<GtkDesktopSurface>(window);
  registerWindowCommands(*shell.setup.commands, shell.surface);
  shell.pool = std::make_shared<bridge::WorkerPool>(2);
  auto files = shell.setup.files
                   ? shell.setup.files
                   : std::make_shared<FileAccess>(defaultReadRoots(shell.setup.executablePath));
  auto commands = std::make_shared<bridge::Dispatcher>(shell.setup.commands, shell.pool);
  auto facilityTable = makeHostFacilities(window, files);
  addPreviewFacilities(*facilityTable, shell.previews);
  auto facilities = std::make_shared<bridge::Dispatcher>(facilityTable, shell.pool);
  shell.transport =
      std::make_unique<BridgeTransport>(commands, facilities, shell.setup.pageConfigJson);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  shell.transport->install(content);
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_hardware_acceleration_policy(
      settings, onDemandCompositing ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND
                                    : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  if (g_getenv("KIVOAPI_CONSOLE"))
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  shell.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", shell.context,
                                            "user-content-manager", content, "settings", settings,
                                            "is-controlled-by-automation",
                                            options.automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  shell.transport->attach(shell.view);
  if (pageModule) {
    shell.pageMemory = std::make_unique<PageMemory>(shell.view);
    shell.transport->observeDelivery(
        [memory = shell.pageMemory.get()](std::size_t bytes) { memory->eventsDelivered(bytes); });
  }

  g_signal_connect(shell.view, "decide-policy", G_CALLBACK(onDecidePolicy), &shell);
  g_signal_connect(shell.view, "create", G_CALLBACK(onCreateWebView), &shell);
  g_signal_connect(shell.view, "close", G_CALLBACK(onViewClose), &shell);
  g_signal_connect(shell.view, "load-changed", G_CALLBACK(onLoadChanged), &shell);
  g_signal_connect(shell.view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated),
                   &shell);
  g_signal_connect(shell.window, "delete-event", G_CALLBACK(onDelete), &shell);
  g_signal_connect(shell.window, "destroy", G_CALLBACK(onDestroy), &shell);

  gtk_container_add(GTK_CONTAINER(shell.window), GTK_WIDGET(shell.view));
  webkit_web_view_load_uri(shell.view, kStartUri);
  gtk_widget_show_all(shell.window);
  gtk_main();

  if (shell.closeTimer != 0) g_source_remove(shell.closeTimer);
  if (shell.pageReloadTimer != 0) g_source_remove(shell.pageReloadTimer);
  if (shell.restartMark) webkit_user_script_unref(shell.restartMark);
  shell.transport->observeDelivery({});
  shell.pageMemory.reset();
  shell.view = nullptr;
  g_object_unref(shell.context);
  return shell.exitStatus;
}

}  // namespace kivo::shell
