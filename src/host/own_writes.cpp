#include "host/own_writes.hpp"

#include "files/note_text.hpp"
#include "files/revision.hpp"
#include "host/passing_files.hpp"
#include "support/system_calls.hpp"

namespace fernleaf {
namespace {

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

uint64_t milliseconds(const timespec& time) {
  if (time.tv_sec < 0) return 0;
  return static_cast<uint64_t>(time.tv_sec) * 1000 + static_cast<uint64_t>(time.tv_nsec) / 1000000;
}

}  // namespace

bool OwnWrites::same(const Stamp& a, const Stamp& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && same_time(a.modified, b.modified) &&
         same_time(a.changed, b.changed);
}

uint64_t OwnWrites::wrote(const std::filesystem::path& file, const std::string& revision) {
  auto info = sys::lstat(file);
  if (!info) return 0;
  const Stamp stamp{info->st_dev, info->st_ino, info->st_size, info->st_mtim, info->st_ctim};
  std::lock_guard lock(mutex_);
  if (written_.size() >= kRemembered && !written_.contains(file.native())) written_.erase(written_.begin());
  written_.insert_or_assign(file.native(), Written{stamp, revision});
  return milliseconds(info->st_mtim);
}

bool OwnWrites::only_own(const ChangeNotice& notice) {
  if (notice.rescan || notice.paths.empty()) return false;
  // A write under way is waited for (a save takes milliseconds).
  { std::lock_guard wait(writing_); }
  std::lock_guard lock(mutex_);
  for (const auto& path : notice.paths) {
    if (passing_file(path)) continue;
    const auto found = written_.find(path.native());
    if (found == written_.end()) return false;
    // Looked at now: a change after the write shows in the change time.
    auto info = sys::lstat(path);
    if (!info) return false;
    if (!same(found->second.stamp, Stamp{info->st_dev, info->st_ino, info->st_size, info->st_mtim, info->st_ctim})) {
      return false;
    }
    auto text = files::text(path);
    if (!text || files::revision(*text) != found->second.revision) return false;
  }
  return true;
}

}  // namespace fernleaf
