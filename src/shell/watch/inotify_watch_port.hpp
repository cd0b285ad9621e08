#pragma once
// Folder watching on Linux, as the host asks for it: each watch is a
// FolderWatcher (one inotify descriptor and one thread).

#include "host/folder_watch_port.hpp"

namespace fernleaf {

class InotifyWatchPort final : public FolderWatchPort {
 public:
  Result<std::unique_ptr<FolderWatch>> create(WatchHandler handler) override;
};

}  // namespace fernleaf
