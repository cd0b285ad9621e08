#pragma once
// Recursive folder watching on Linux: one inotify descriptor, one watch per
// folder, one thread that reads events and hands them to the owner's handler.

#include <filesystem>
#include <memory>
#include <thread>

#include "host/folder_watch_port.hpp"
#include "host/watch_notice.hpp"
#include "support/result.hpp"

namespace fernleaf {

class FolderWatcher final : public FolderWatch {
 public:
  // Failure: the OS error text.
  static Result<std::unique_ptr<FolderWatcher>> create(WatchHandler handler);

  // Watches `root` (canonical, absolute) and every folder below it, adding
  // folders as they appear, and starts the thread that calls the handler.
  // Symbolic links are never followed. Failure: the OS error text for the
  // root; a sub-folder that cannot be watched becomes a WatchError notice.
  Result<void> watch_recursive(const std::filesystem::path& root) override;

  // True when the kernel holds no unread event and the thread is not between
  // reading events and handing them over.
  bool caught_up() const override;

  // Stops the thread and waits for it: once this returns, the handler is not
  // called again. A notice being handled meanwhile is finished first.
  ~FolderWatcher() override;

  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

 private:
  class Worker;

  explicit FolderWatcher(std::shared_ptr<Worker> worker);

  // Shared with the thread, so that a watcher destroyed from inside its own
  // handler leaves the thread something valid to return to.
  std::shared_ptr<Worker> worker_;
  std::thread thread_;
};

}  // namespace fernleaf
