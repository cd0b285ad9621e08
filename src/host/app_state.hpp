#pragma once
// The one shared backend state: the active notes folder behind one lock.
// An operation that ends abnormally while holding the lock breaks it for the
// rest of the run, as a poisoned lock does.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "shell/watch/folder_watcher.hpp"
#include "support/result.hpp"

namespace fernleaf {

inline constexpr const char* kPoisonedLock = "poisoned lock: another task failed inside";

struct Workspace {
  std::filesystem::path root;
  // Dropping the workspace stops its watcher.
  std::unique_ptr<FolderWatcher> watcher;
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

}  // namespace fernleaf
