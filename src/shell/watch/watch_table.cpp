/*
 * Maps inotify watch descriptors to folder paths and turns each raw event into an Outcome: a
 * notice, descriptors to drop and a folder to start watching. A folder's IN_MOVED_FROM is held in
 * pending_move_ until the next event arrives. If that event is the matching IN_MOVED_TO, the whole
 * subtree is renamed in place; any other event releases the subtree. The table only edits
 * folders_, so the caller must act on released and new_folder.
 */
#include "shell/watch/watch_table.hpp"

#include <sys/inotify.h>

#include <cstdio>

namespace fernleaf {
namespace {

// True when `path` is `folder` or lies below it; `rest` gets the part below.
bool at_or_below(const std::filesystem::path& path, const std::filesystem::path& folder, std::string& rest) {
  const std::string& p = path.native();
  const std::string& f = folder.native();
  // Prefix test first, then a '/' check: folder /a/b matches /a/b/c (rest "c") but not /a/bc.
  if (p.compare(0, f.size(), f) != 0) return false;
  if (p.size() == f.size()) {
    rest.clear();
    return true;
  }
  if (p[f.size()] != '/') return false;
  rest = p.substr(f.size() + 1);
  return true;
}

}  // namespace

void WatchTable::add(int wd, std::filesystem::path folder) { folders_[wd] = std::move(folder); }

WatchTable::Outcome WatchTable::translate(const InotifyEvent& event) {
  Outcome outcome;
  const bool folder_event = (event.mask & IN_ISDIR) != 0;
  const bool completes_move = pending_move_ && folder_event && (event.mask & IN_MOVED_TO) &&
                              event.cookie == pending_move_->cookie;
  // This runs before every other branch, so even an overflow or IN_IGNORED event releases a
  // move-out that is still waiting.
  if (pending_move_ && !completes_move) {
    outcome.released = release(pending_move_->from);
    pending_move_.reset();
  }

  if (event.mask & IN_IGNORED) {
    folders_.erase(event.wd);
    return outcome;
  }
  // inotify(7): the queue overflowed and events were lost; wd is -1.
  if (event.mask & IN_Q_OVERFLOW) {
    outcome.notice = ChangeNotice{ChangeKind::Other, {}, true};
    return outcome;
  }

  const auto folder = folders_.find(event.wd);
  // A watch already forgotten: its folder left the tree, its events are stale.
  if (folder == folders_.end()) return outcome;
  // An event without a name concerns the watched folder itself.
  const std::filesystem::path path = event.name.empty() ? folder->second : folder->second / event.name;

  const std::optional<ChangeKind> kind = change_kind(event.mask);
  if (!kind) {
    std::fprintf(stderr, "fernleaf: dropped an inotify event with unknown flags 0x%x\n",
                 static_cast<unsigned>(event.mask));
    return outcome;
  }

  // Kept until the next call decides whether the folder stayed in the tree.
  if (folder_event && (event.mask & IN_MOVED_FROM)) pending_move_ = FolderMove{event.cookie, path};
  if (folder_event && (event.mask & IN_MOVED_TO)) {
    // If no watch stood for the old path, the arrival is treated like a new folder, so it gets
    // watched and scanned.
    const bool renamed_in_tree = completes_move && move(pending_move_->from, path);
    if (completes_move) pending_move_.reset();
    if (!renamed_in_tree) outcome.new_folder = path;
  }
  if (folder_event && (event.mask & IN_CREATE)) outcome.new_folder = path;

  outcome.notice = ChangeNotice{*kind, {path}};
  return outcome;
}

// Example: with watches /n/a and /n/a/x, move(/n/a, /n/b) leaves /n/b and /n/b/x and returns true.
bool WatchTable::move(const std::filesystem::path& from, const std::filesystem::path& to) {
  bool found = false;
  std::string rest;
  for (auto& [wd, folder] : folders_) {
    if (!at_or_below(folder, from, rest)) continue;
    found = found || rest.empty();
    folder = rest.empty() ? to : to / rest;
  }
  return found;
}

std::vector<int> WatchTable::release(const std::filesystem::path& folder) {
  std::vector<int> released;
  std::string rest;
  for (auto it = folders_.begin(); it != folders_.end();) {
    if (at_or_below(it->second, folder, rest)) {
      released.push_back(it->first);
      // erase returns the following iterator, so no entry is skipped while the map shrinks.
      it = folders_.erase(it);
    } else {
      ++it;
    }
  }
  return released;
}

}  // namespace fernleaf
