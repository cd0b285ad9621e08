/*
 * Keeps one map, keyed by each path's native text, of what this app wrote, emptied or placed, and
 * `only_own` checks every path of a notice against it. A path found in the map is compared with
 * its record by stamp, folder identity or the revision of its text read back. A path not found
 * falls back to the nearest recorded place above it. `writing_` is only taken briefly to wait out
 * a save still under way, and `mutex_` guards the map.
 */
#include "host/own_writes.hpp"

#include <cerrno>

#include "files/note_text.hpp"
#include "files/revision.hpp"
#include "host/passing_files.hpp"
#include "support/file_time.hpp"
#include "support/system_calls.hpp"

namespace fernleaf {
namespace {

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// True when `a` is at or before `b`: {5 s, 900 ns} against {5 s, 900 ns} is true, and {6 s, 0 ns}
// against {5 s, 999 ns} is false.
bool not_after(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec <= b.tv_nsec);
}

}  // namespace

bool OwnWrites::same(const Stamp& a, const Stamp& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && same_time(a.modified, b.modified) &&
         same_time(a.changed, b.changed);
}

void OwnWrites::remember(const std::filesystem::path& place, Written written) {
  std::lock_guard lock(mutex_);
  // At the bound, a new place drops `begin()` of an unordered map, an entry in no particular age
  // order. A place already recorded is overwritten instead, so the newest record for a path wins.
  if (written_.size() >= kRemembered && !written_.contains(place.native())) written_.erase(written_.begin());
  written_.insert_or_assign(place.native(), std::move(written));
}

uint64_t OwnWrites::wrote(const std::filesystem::path& file, const std::string& revision) {
  auto info = sys::lstat(file);
  // A file that cannot be looked at is not remembered and answers 0, so its later notices count as
  // outside changes.
  if (!info) return 0;
  remember(file, Written{Stamp{info->st_dev, info->st_ino, info->st_size, info->st_mtim, info->st_ctim}, revision});
  return milliseconds_since_1970(info->st_mtim);
}

// No stamp and no revision: `only_own` accepts this path only while looking at it fails with
// ENOENT.
void OwnWrites::removed(const std::filesystem::path& place) { remember(place, Written{std::nullopt, {}}); }

void OwnWrites::placed(const std::filesystem::path& place) {
  auto info = sys::lstat(place);
  if (!info) return;
  // `placed_at` is taken after the lstat; anything inside whose change time is not after it counts
  // as having come with the folder.
  remember(place, Written{Stamp{info->st_dev, info->st_ino, info->st_size, info->st_mtim, info->st_ctim}, {},
                          S_ISDIR(info->st_mode), sys::realtime_now()});
}

const OwnWrites::Written* OwnWrites::recorded_above(const std::filesystem::path& path) const {
  // Walks up from the parent and stops before the root, so the first hit is the nearest. The
  // caller must hold `mutex_`.
  for (auto above = path.parent_path(); !above.empty() && above != above.root_path(); above = above.parent_path()) {
    const auto found = written_.find(above.native());
    if (found != written_.end()) return &found->second;
  }
  return nullptr;
}

bool OwnWrites::only_own(const ChangeNotice& notice) {
  // A rescan or a notice with no paths names nothing that can be checked, so it counts as outside.
  if (notice.rescan || notice.paths.empty()) return false;
  // A write under way is waited for (a save takes milliseconds).
  { std::lock_guard wait(writing_); }
  std::lock_guard lock(mutex_);
  for (const auto& path : notice.paths) {
    if (passing_file(path)) continue;
    const auto found = written_.find(path.native());
    if (found == written_.end()) {
      // Inside a folder this app moved or took away.
      const Written* above = recorded_above(path);
      if (above == nullptr) return false;
      auto inside = sys::lstat(path);
      if (!above->stamp) {
        // Below a place taken away, only ENOENT counts; something present or any other error is
        // outside.
        if (inside || inside.os_error() != ENOENT) return false;
        continue;
      }
      // Below a placed folder, the item must not have changed after placement: placed at 100.5 s,
      // a change time of 100.4 s counts, 100.6 s does not.
      if (!above->folder || !inside || !not_after(inside->st_ctim, above->placed_at)) return false;
      continue;
    }
    // Looked at now: a change after the write shows in the change time.
    auto info = sys::lstat(path);
    const std::optional<Stamp>& stamp = found->second.stamp;
    if (!stamp) {
      // Emptied by this app: its own as long as nothing took the name since.
      if (info || info.os_error() != ENOENT) return false;
      continue;
    }
    if (!info) {
      // Gone with a folder this app took away since.
      const Written* above = recorded_above(path);
      // Gone only counts when the error is ENOENT and a place above was emptied by this app.
      if (info.os_error() == ENOENT && above != nullptr && !above->stamp) continue;
      return false;
    }
    if (found->second.folder) {
      // For a folder only identity matters (still a directory, same device and inode); its size
      // and times are ignored.
      if (!S_ISDIR(info->st_mode) || info->st_dev != stamp->device || info->st_ino != stamp->inode) return false;
      continue;
    }
    if (!same(*stamp, Stamp{info->st_dev, info->st_ino, info->st_size, info->st_mtim, info->st_ctim})) return false;
    // Moves record no revision, so an equal stamp is enough.
    if (found->second.revision.empty()) continue;
    auto text = files::text(path);
    // The revision is taken from the text read now; a failed read counts as outside.
    if (!text || files::revision(*text) != found->second.revision) return false;
  }
  return true;
}

}  // namespace fernleaf
