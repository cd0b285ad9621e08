#pragma once
// The watcher's change handler: turns each notice about the active folder
// into the page events "notes-changed", "todo-changed" and "watch-error".

#include <string>

#include "host/app_handle.hpp"
#include "shell/watch/folder_watcher.hpp"

namespace fernleaf {

// `root_text` is the folder's path as its `Folder` record carries it.
WatchHandler change_handler(AppHandle& app, std::string root_text);

}  // namespace fernleaf
