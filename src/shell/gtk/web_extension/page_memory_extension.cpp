// Loaded by WebKit into the page's web process from the program's web-extensions folder. When
// the host says the page has gone quiet after heavy work, it makes the process give back what
// that work left: WebKit does so itself only when the process crosses a memory threshold, and a
// streamed answer crosses it while it streams, so after the answer the process kept a third to
// a half more than at rest, for good.
//
// WebKit has no public call for this. It runs the same release as under the system's memory
// pressure (caches, compiled code, a whole collection, the allocator's free pages), looked up by
// name so that a WebKit without it only loses the release: the page works as before.
#include <dlfcn.h>
#include <webkit2/webkit-web-extension.h>

#include "shell/gtk/web_extension/page_memory_message.h"

namespace {

// WTF::MemoryPressureHandler::singleton() and its releaseMemory(Critical, Synchronous), whose
// two enums are one byte wide: called with the handler as its first argument.
using HandlerSingleton = void* (*)();
using ReleaseMemory = void (*)(void* handler, bool critical, bool synchronous);

struct MemoryRelease {
  HandlerSingleton handler = nullptr;
  ReleaseMemory release = nullptr;
};

MemoryRelease findMemoryRelease() {
  return {
      reinterpret_cast<HandlerSingleton>(
          dlsym(RTLD_DEFAULT, "_ZN3WTF21MemoryPressureHandler9singletonEv")),
      reinterpret_cast<ReleaseMemory>(
          dlsym(RTLD_DEFAULT,
                "_ZN3WTF21MemoryPressureHandler13releaseMemoryENS_8CriticalENS_11SynchronousE")),
  };
}

gboolean onUserMessage(WebKitWebPage*, WebKitUserMessage* message, gpointer data) {
  if (g_strcmp0(webkit_user_message_get_name(message), kivo::shell::kReleaseMemoryMessage) != 0)
    return FALSE;
  const auto* memory = static_cast<const MemoryRelease*>(data);
  memory->release(memory->handler(), /*critical=*/true, /*synchronous=*/true);
  return TRUE;
}

void onPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer data) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(onUserMessage), data);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  static const MemoryRelease memory = findMemoryRelease();
  if (!memory.handler || !memory.release) {
    g_warning("this WebKit has no memory release: the page keeps what long answers took");
    return;
  }
  g_signal_connect(extension, "page-created", G_CALLBACK(onPageCreated),
                   const_cast<MemoryRelease*>(&memory));
}
