#include "files/listing_cache.hpp"

#include <sys/stat.h>

#include <array>
#include <utility>

#include "support/system_calls.hpp"

namespace fernleaf::files {
namespace {

// The answer kept for `query` from `walk`, or null; the answers' lock held.
template <class Answers>
auto* answer_in(Answers& answers, const std::shared_ptr<const WalkSnapshot>& walk, const std::string& query) {
  decltype(&answers.front()) found = nullptr;
  for (auto& answer : answers)
    if (answer.query == query && answer.walk.lock() == walk) found = &answer;
  return found;
}

}  // namespace

bool changes_reach_watchers(const std::filesystem::path& root) {
  // Magic numbers of statfs(2), for file systems that live on a local device
  // and report every change to inotify.
  constexpr std::array<unsigned long, 14> kLocal{
      0xEF53,      // ext2, ext3, ext4
      0x58465342,  // xfs
      0x9123683E,  // btrfs
      0x01021994,  // tmpfs
      0xF2F52010,  // f2fs
      0x2FC12FC1,  // zfs
      0xCA451A4E,  // bcachefs
      0x3153464A,  // jfs
      0x52654973,  // reiserfs
      0x4D44,      // vfat, msdos
      0x2011BAB0,  // exfat
      0x7366746E,  // ntfs3
      0x482B,      // hfsplus
      0x3434,      // nilfs2
  };
  auto info = sys::statfs(root);
  if (!info) return false;
  const auto type = static_cast<unsigned long>(info->f_type);
  for (unsigned long local : kLocal)
    if (type == local) return true;
  return false;
}

void ListingCache::before_each_walk(std::function<void()> hook) {
  std::lock_guard lock(walking_);
  hook_ = std::move(hook);
}

std::shared_ptr<const WalkSnapshot> ListingCache::walk(const std::filesystem::path& root,
                                                       FolderIdentity identity, Seen seen) {
  std::lock_guard lock(walking_);
  if (kept_ && seen.settled && trusted_ && kept_->changes == seen.changes &&
      kept_->root == identity)
    return kept_->walk;

  kept_.reset();  // no longer true; let its memory go before the new walk
  if (hook_) hook_();
  // Read before the walk: a change that the walk might miss arrives later
  // and leaves the count above this.
  const uint64_t before = changes_.load();
  auto fresh = WalkSnapshot::take(root);
  if (fresh->self_contained() && trusted_ && changes_reach_watchers(root))
    kept_ = Kept{fresh, before, identity};
  return fresh;
}

Result<std::shared_ptr<const WalkSnapshot>> ListingCache::current_walk(const std::filesystem::path& root,
                                                                       Seen seen) {
  // Always looked at afresh: the folder may be gone or replaced without a
  // word to the watcher (a parent folder renamed, a file system mounted over it).
  auto info = sys::stat(root);
  if (!info || !S_ISDIR(info->st_mode)) return fail(ErrorCode::NotFound, kFolderGone);
  return walk(root, FolderIdentity{info->st_dev, info->st_ino}, seen);
}

Result<Selection> ListingCache::list(const std::filesystem::path& root, const std::string& query,
                                     Seen seen) {
  auto snapshot = current_walk(root, seen);
  if (!snapshot) return snapshot.failure();
  return select_files(*snapshot, root, query);
}

std::string ListingCache::generation(const std::shared_ptr<const WalkSnapshot>& walk,
                                     const std::string& query) const {
  std::lock_guard lock(answering_);
  const Answered* answer = answer_in(answered_, walk, query);
  return answer ? answer->generation : std::string();
}

void ListingCache::remember_generation(const std::shared_ptr<const WalkSnapshot>& walk,
                                       const std::string& query, const std::string& generation) {
  std::lock_guard lock(answering_);
  remember_locked(walk, query, generation, {});
}

void ListingCache::keep_prepared(const std::shared_ptr<const WalkSnapshot>& walk, const std::string& query,
                                 const std::string& generation, std::string text) {
  std::lock_guard lock(answering_);
  if (answer_in(answered_, walk, query) == nullptr) remember_locked(walk, query, generation, std::move(text));
}

void ListingCache::remember_locked(const std::shared_ptr<const WalkSnapshot>& walk, const std::string& query,
                                   const std::string& generation, std::string prepared) {
  std::erase_if(answered_, [&](const Answered& answer) { return answer.query == query || answer.walk.expired(); });
  if (answered_.size() == kAnswersKept) answered_.erase(answered_.begin());
  answered_.push_back(Answered{walk, query, generation, std::move(prepared)});
}

std::string ListingCache::take_prepared(const std::shared_ptr<const WalkSnapshot>& walk, const std::string& query) {
  std::lock_guard lock(answering_);
  // A text for a walk that no longer answers is never asked for.
  for (Answered& answer : answered_)
    if (answer.walk.expired()) std::string().swap(answer.prepared);
  Answered* answer = answer_in(answered_, walk, query);
  return answer ? std::exchange(answer->prepared, {}) : std::string();
}

Result<std::vector<std::string>> ListingCache::folders(const std::filesystem::path& root, Seen seen) {
  auto snapshot = current_walk(root, seen);
  if (!snapshot) return snapshot.failure();
  return (*snapshot)->folders();
}

}  // namespace fernleaf::files
