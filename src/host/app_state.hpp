#pragma once
// The one shared backend state: the active notes folder behind one lock.
// An operation that ends abnormally while holding the lock breaks it for the
// rest of the run, as a poisoned lock does.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "files/listing_cache.hpp"
#include "host/folder_watch_port.hpp"
#include "host/own_writes.hpp"
#include "support/path_text.hpp"
#include "support/result.hpp"

namespace fernleaf {

inline constexpr const char* kPoisonedLock = "poisoned lock: another task failed inside";
inline constexpr const char* kNoActiveFolder = "Open a notes folder first.";
inline constexpr const char* kActiveFolderChanged = "The active notes folder changed. Try again.";

struct Workspace {
  std::filesystem::path root;
  // The folder's last walk; the watcher's handler tells it of every change.
  std::shared_ptr<files::ListingCache> listings;
  // What this app wrote, so that the watcher does not echo it as an outside change.
  std::shared_ptr<OwnWrites> own_writes;
  // Dropping the workspace stops its watcher (declared last: it goes first).
  std::unique_ptr<FolderWatch> watcher;
};

class AppState {
 public:
  // Runs `body` with the lock held and the current workspace. An exception
  // escaping `body` marks the lock broken and is rethrown.
  template <class Body>
  auto with_lock(Body&& body) -> decltype(body(std::declval<std::optional<Workspace>&>())) {
    std::unique_lock lock(mutex_);
    if (poisoned_) return fail(kPoisonedLock);
    try {
      return body(workspace_);
    } catch (...) {
      poisoned_ = true;
      throw;
    }
  }

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
  std::optional<Workspace> workspace_;
};

// The guard's check, with the lock held: the workspace, when `folder` is the
// active folder's path exactly.
inline Result<Workspace*> active_workspace(std::optional<Workspace>& workspace,
                                           const std::string& folder) {
  if (!workspace) return fail(ErrorCode::NoFolder, kNoActiveFolder);
  if (path_text(workspace->root) != folder) return fail(ErrorCode::FolderChanged, kActiveFolderChanged);
  return &*workspace;
}

}  // namespace fernleaf
