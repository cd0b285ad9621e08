#include "shell/watch/inotify_watch_port.hpp"

#include "shell/watch/folder_watcher.hpp"

namespace fernleaf {

Result<std::unique_ptr<FolderWatch>> InotifyWatchPort::create(WatchHandler handler) {
  auto watcher = FolderWatcher::create(std::move(handler));
  if (!watcher) return watcher.failure();
  return std::unique_ptr<FolderWatch>(std::move(*watcher));
}

}  // namespace fernleaf
