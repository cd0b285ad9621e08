#pragma once
// The last walk of the active notes folder, kept to answer list_notes while
// the folder's watcher has reported nothing below it since the walk began. A
// search still reads every note whose path does not match; it only saves the
// walk.
//
// The answer is the one a fresh walk would give. A kept walk is used only when
// all of these hold, and anything else means a fresh walk:
// - the watcher had handed over every change the system had queued when the
//   request came in (`Seen::settled`), and no change came since the walk began;
// - the watcher never reported an error (part of the tree may be unwatched);
// - the root is the same folder (device and inode) on a local file system
//   whose changes all reach a watcher, and the walk found no file system
//   mounted inside the tree and no file with a second hard link.

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "files/listing.hpp"
#include "files/records.hpp"
#include "files/walk_snapshot.hpp"
#include "support/result.hpp"

namespace fernleaf::files {

class ListingCache {
 public:
  // What the owner saw when a request came in. Take it after asking the
  // watcher whether it had caught up, never before.
  struct Seen {
    uint64_t changes = 0;
    bool settled = false;
  };

  // Called for every change notice of the watcher, on the watcher's thread.
  void changed() { changes_.fetch_add(1); }
  // Called when the watcher reports a failure: from then on every call walks.
  void distrust() {
    trusted_ = false;
    changes_.fetch_add(1);
  }

  Seen seen(bool watcher_settled) const { return Seen{changes_.load(), watcher_settled}; }

  // As `list` (listing.hpp), answered from the kept walk when it still holds.
  // Two calls that need a walk take one after the other, and the second uses
  // the first one's walk when nothing changed in between.
  Result<Selection> list(const std::filesystem::path& root, const std::string& query, Seen seen);

  // Every folder below the root (WalkSnapshot::folders), from the same kept
  // walk: the tree asks for them beside each listing, so that one walk answers both.
  Result<std::vector<std::string>> folders(const std::filesystem::path& root, Seen seen);

  // The walk that answers a request now: the kept one while it holds, else a fresh one.
  Result<std::shared_ptr<const WalkSnapshot>> current_walk(const std::filesystem::path& root, Seen seen);

  // The generation (a name of the answer's text) last answered for `query`
  // from `walk`; empty when none was. The same walk gives the same files and,
  // as every change below the folder means a fresh walk, the same texts: a
  // relist naming that generation is unchanged without selecting and writing
  // the listing again, which in a large folder is the most of its cost.
  std::string generation(const std::shared_ptr<const WalkSnapshot>& walk, const std::string& query) const;
  void remember_generation(const std::shared_ptr<const WalkSnapshot>& walk, const std::string& query,
                           const std::string& generation);
  // An answer's text written before it was asked for (while the page starts),
  // kept for the first request to take, unless one was answered from `walk`
  // already: nobody would take it then.
  void keep_prepared(const std::shared_ptr<const WalkSnapshot>& walk, const std::string& query,
                     const std::string& generation, std::string text);
  // The prepared text of `query`'s answer from `walk`, given up; empty when none.
  std::string take_prepared(const std::shared_ptr<const WalkSnapshot>& walk, const std::string& query);

  // For tests: runs on the listing's thread just before each fresh walk.
  void before_each_walk(std::function<void()> hook);

 private:
  struct FolderIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderIdentity&) const = default;
  };
  struct Kept {
    std::shared_ptr<const WalkSnapshot> walk;
    uint64_t changes;  // the count before the walk began
    FolderIdentity root;
  };

  // A generation answered, and the walk it came from (not kept alive by this).
  struct Answered {
    std::weak_ptr<const WalkSnapshot> walk;
    std::string query;
    std::string generation;
    std::string prepared;  // see keep_prepared
  };
  // The listing and the search the page holds beside it: a few answers are enough.
  static constexpr size_t kAnswersKept = 4;

  void remember_locked(const std::shared_ptr<const WalkSnapshot>& walk, const std::string& query,
                       const std::string& generation, std::string prepared);
  std::shared_ptr<const WalkSnapshot> walk(const std::filesystem::path& root,
                                           FolderIdentity identity, Seen seen);

  std::atomic<uint64_t> changes_{0};
  std::atomic<bool> trusted_{true};
  std::mutex walking_;  // held for a whole walk; guards `kept_` and `hook_`
  std::optional<Kept> kept_;
  std::function<void()> hook_;
  mutable std::mutex answering_;  // guards `answered_`, apart from walks
  std::vector<Answered> answered_;  // newest last
};

// Whether every change on the file system holding `root` reaches a folder
// watcher: local disk file systems, yes; network, FUSE and stacked ones (a
// change may arrive through another machine or another layer), no.
bool changes_reach_watchers(const std::filesystem::path& root);

}  // namespace fernleaf::files
