#pragma once
// What the host needs from the platform's file-system event service: watch
// one folder and everything below it, telling a handler about each change.
// The platform layer implements it (inotify on Linux); the host never names
// the implementation.

#include <filesystem>
#include <memory>

#include "host/watch_notice.hpp"
#include "support/result.hpp"

namespace fernleaf {

// One running watch. Destroying it stops it: once the destructor returns, the
// handler is not called again.
class FolderWatch {
 public:
  virtual ~FolderWatch() = default;

  // Watches `root` (canonical, absolute) and every folder below it, including
  // folders that appear later, without following symbolic links, and starts
  // calling the handler on the watch's own thread. Failure: the service's
  // error text for the root; a sub-folder that cannot be watched is reported
  // to the handler as a WatchError.
  virtual Result<void> watch_recursive(const std::filesystem::path& root) = 0;

  // Whether every change the system had queued by the time of the call has
  // already been handed to the handler. Never blocks; false when it cannot be
  // told.
  virtual bool caught_up() const = 0;
};

class FolderWatchPort {
 public:
  virtual ~FolderWatchPort() = default;

  // A watch that reports to `handler`, not yet watching. Failure: the
  // service's error text.
  virtual Result<std::unique_ptr<FolderWatch>> create(WatchHandler handler) = 0;
};

}  // namespace fernleaf
