#pragma once
// The watcher's change handler: turns the notices about the active folder
// into the page events "notes-changed", "todo-changed" and "watch-error",
// paced by what the page has taken (see paced_changes.hpp), and tells the
// folder's listing cache at once that its walk may be out of date. Notices
// of this app's own writes, of its temporary files and of sync tools'
// temporary files (passing_files.hpp) are not sent on: the
// page holds what they left (see own_writes.hpp).

#include <memory>
#include <string>

#include "files/listing_cache.hpp"
#include "host/app_handle.hpp"
#include "host/own_writes.hpp"
#include "host/watch_notice.hpp"

namespace fernleaf {

// `root_text` is the folder's path as its `Folder` record carries it.
WatchHandler change_handler(AppHandle& app, std::string root_text,
                            std::shared_ptr<files::ListingCache> listings,
                            std::shared_ptr<OwnWrites> own_writes);

}  // namespace fernleaf
