/*
 * Hands each watch request to FolderWatcher::create and passes back either its failure or the
 * watcher as a FolderWatch.
 */
#include "shell/watch/inotify_watch_port.hpp"

#include "shell/watch/folder_watcher.hpp"

namespace fernleaf {

Result<std::unique_ptr<FolderWatch>> InotifyWatchPort::create(WatchHandler handler) {
  return std::unique_ptr<FolderWatch>(FERNLEAF_TRY_VALUE(FolderWatcher::create(std::move(handler))));
}

}  // namespace fernleaf
