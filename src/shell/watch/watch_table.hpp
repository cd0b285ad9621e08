#pragma once
// Which folder each inotify watch stands for, kept current through renames,
// and the translation of events into notices through it. It makes no system
// calls: the watcher carries out the follow-up work that translate() names.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <vector>

#include "shell/watch/inotify_event.hpp"
#include "host/watch_notice.hpp"

namespace fernleaf {

class WatchTable {
 public:
  struct Outcome {
    std::optional<ChangeNotice> notice;
    // Watches of folders that left the tree; the watcher removes them.
    std::vector<int> released;
    // A folder that appeared (created or moved in): the watcher watches it and
    // reports what is already inside.
    std::optional<std::filesystem::path> new_folder;
  };

  // Records (or, for a descriptor inotify handed out again, updates) the folder of `wd`.
  void add(int wd, std::filesystem::path folder);

  Outcome translate(const InotifyEvent& event);

 private:
  struct FolderMove {
    std::uint32_t cookie;
    std::filesystem::path from;
  };

  // Points every watch at or below `from` at the same place below `to`;
  // false when no watch stood for `from` itself.
  bool move(const std::filesystem::path& from, const std::filesystem::path& to);
  // Forgets every watch at or below `folder` and returns their descriptors.
  std::vector<int> release(const std::filesystem::path& folder);

  std::unordered_map<int, std::filesystem::path> folders_;
  // A folder's IN_MOVED_FROM waiting for the IN_MOVED_TO with the same cookie.
  // The kernel queues the pair back to back, so any other event in between
  // means the folder left the tree.
  std::optional<FolderMove> pending_move_;
};

}  // namespace fernleaf
