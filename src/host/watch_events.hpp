#pragma once
// The watcher's change handler: turns the notices about the active folder
// into the page events "notes-changed", "todo-changed" and "watch-error",
// paced by what the page has taken (see paced_changes.hpp), and tells the
// folder's listing cache at once that its walk may be out of date.

#include <memory>
#include <string>

#include "files/listing_cache.hpp"
#include "host/app_handle.hpp"
#include "host/watch_notice.hpp"

namespace fernleaf {

// `root_text` is the folder's path as its `Folder` record carries it.
WatchHandler change_handler(AppHandle& app, std::string root_text,
                            std::shared_ptr<files::ListingCache> listings);

}  // namespace fernleaf
