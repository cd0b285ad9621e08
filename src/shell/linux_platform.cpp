// The Linux platform: the GTK + WebKitGTK window shell serving the embedded
// interface, inotify folder watching, and the freedesktop trash.

#include "host/platform.hpp"
#include "shell/assets/embedded_assets.hpp"
#include "shell/gtk/gtk_shell.hpp"
#include "shell/trash/freedesktop_trash.hpp"
#include "shell/watch/inotify_watch_port.hpp"

namespace fernleaf {

Result<Platform> start_platform(ShellConfig config) {
  auto shell = build_gtk_shell(std::move(config), embedded_assets());
  if (!shell) return shell.failure();
  return Platform{std::move(*shell), std::make_unique<InotifyWatchPort>(), std::make_unique<FreedesktopTrash>()};
}

}  // namespace fernleaf
