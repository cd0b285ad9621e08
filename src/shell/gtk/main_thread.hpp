#pragma once
// Moves a callable onto the GTK main loop; it runs and is freed there. Called
// on the main thread itself, it runs at once. `priority`: a GLib source
// priority; a lower one waits while anything of a higher one is ready.

#include <glib.h>

#include <functional>
#include <utility>

#include "shell/gtk/callback_guard.hpp"

namespace fernleaf::gtk {

inline void on_main_thread(std::function<void()> task, int priority = G_PRIORITY_DEFAULT) {
  auto* owned = new std::function<void()>(std::move(task));
  g_main_context_invoke_full(
      nullptr, priority,
      [](gpointer data) -> gboolean {
        guarded("a task on the main loop", *static_cast<std::function<void()>*>(data));
        return G_SOURCE_REMOVE;
      },
      owned, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace fernleaf::gtk
