// Hands work to the GTK main thread, which owns every GTK and WebKit object.
#pragma once

#include <glib.h>

#include <functional>
#include <utility>

namespace kivo::shell {

inline void runOnMain(std::function<void()> task) {
  auto* boxed = new std::function<void()>(std::move(task));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace kivo::shell
