#pragma once
// The notes this app has just written, so that the watcher's notices about
// them are not taken for outside changes: the page already holds what such a
// write left on disk (the save's own answer), and reading it again, relisting
// and rescanning would only echo it. A notice counts as the app's own when
// every path it names is a temporary file of a save, or a note whose current
// revision is the one the app wrote, or a place the app moved something to or
// away from that is still as the move left it. The file's stamp (device, inode, size,
// modified and change time) tells most outside writes at once; when it is
// unchanged the bytes are read and digested, since a write within one tick
// of the clock that keeps the size keeps the stamp too. Safe to use from any
// thread.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "host/watch_notice.hpp"

namespace fernleaf {

class OwnWrites {
 public:
  // Held for the whole of a write, until `wrote` has recorded it: the
  // watcher's notices of the write can arrive before the write returns, and
  // `only_own` waits for it rather than taking them for an outside change.
  [[nodiscard]] std::unique_lock<std::mutex> writing() { return std::unique_lock(writing_); }

  // Records the file now at `file` (absolute) as this app's write; answers its
  // modified time in milliseconds since 1970 (0 when it cannot be looked at).
  uint64_t wrote(const std::filesystem::path& file, const std::string& revision);

  // Records that this app took the file or folder at `place` (absolute)
  // away: a notice of that path counts as its own while nothing is there.
  void removed(const std::filesystem::path& place);

  // Records that this app put a file or folder at `place` (absolute) by a
  // move, a restore or a new folder: a notice of that path counts as its own
  // while the same file is there, unchanged since (no bytes are compared), or
  // for a folder while the same folder is there; what lies inside a folder
  // placed or taken away this way counts as its own too while it is as the
  // folder brought it (not changed since) or gone with the folder.
  void placed(const std::filesystem::path& place);

  // True when the notice tells of nothing but this app's own writes.
  bool only_own(const ChangeNotice& notice);

 private:
  struct Stamp {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;
  };
  struct Written {
    // None for a path this app emptied.
    std::optional<Stamp> stamp;
    // Empty where no bytes are compared (a move, a folder).
    std::string revision;
    // A folder's size and times change with what is put in it, which notices
    // of those paths tell; the folder itself stays the same folder.
    bool folder = false;
    // When a folder was put in place: what lies inside it and has not
    // changed since came with it.
    timespec placed_at{};
  };
  // The nearest recorded place above `path`, if any.
  const Written* recorded_above(const std::filesystem::path& path) const;
  void remember(const std::filesystem::path& place, Written written);
  static bool same(const Stamp& a, const Stamp& b);

  // Enough for every write a person can make between two notices.
  static constexpr size_t kRemembered = 64;

  std::mutex writing_;
  std::mutex mutex_;
  std::unordered_map<std::string, Written> written_;
};

}  // namespace fernleaf
