#pragma once
// A depth-first walk of a notes folder in the order the operating system
// returns each folder's entries. Symbolic links are never entered and never
// reported as files; the folders ".git", ".trash", ".obsidian",
// "node_modules" and ".stversions" below the root are skipped whole. Problems do not stop the
// walk: each becomes a message "IO error for operation on <absolute path>:
// <os error>", or the os error alone when it concerns no particular path.
//
// Two threads read folders at the same time, each folder whole while it is
// open; the results are then handed over in the order of a one-by-one walk.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace fernleaf::files {

struct WalkVisitor {
  // Whether to report a regular file with this name. Called on either walking
  // thread, so it must not touch shared state.
  std::function<bool(std::string_view name)> wanted;
  // Called after the walk on the calling thread: first `files` with how many
  // files will be reported, then `problem` and `file` in walk order.
  std::function<void(size_t count)> files;
  std::function<void(std::string message)> problem;
  // A wanted file: its path below the root (raw bytes, "/"-separated), its
  // name, and its modification time (a final link not followed) in
  // milliseconds since 1970, 0 when it cannot be read or lies before 1970.
  std::function<void(std::string_view relative, std::string_view name, uint64_t modified)> file;
  // Optional: each folder below the root (raw bytes, "/"-separated), in walk
  // order, before what it holds.
  std::function<void(std::string_view relative)> folder;
};

struct WalkSummary {
  // Every folder and reported file lay on the root's own file system, and no
  // reported file had a second hard link. Otherwise a file may change without
  // any folder of the tree being told (a change through a link elsewhere, or
  // on a file system mounted inside the tree), which matters to whoever keeps
  // the walk's result for later.
  bool self_contained = true;
};

WalkSummary walk_tree(const std::filesystem::path& root, const WalkVisitor& visitor);

// root + "/" + relative, into `out`.
void absolute_path(const std::filesystem::path& root, std::string_view relative, std::string& out);

}  // namespace fernleaf::files
