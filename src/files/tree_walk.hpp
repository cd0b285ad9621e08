#pragma once
// A depth-first walk of a notes folder in the order the operating system
// returns each folder's entries. Symbolic links are never entered and never
// reported as files; the folders ".git", ".trash", ".obsidian" and
// "node_modules" below the root are skipped whole. Problems do not stop the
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

enum class Report { Skip, File, FileWithTime };

struct WalkVisitor {
  // Whether to report a regular file, and whether its modification time is
  // wanted. Called on either walking thread, so it must not touch shared
  // state. `relative` is the path below the root, raw bytes, "/"-separated.
  std::function<Report(std::string_view relative, std::string_view name)> select;
  // Called after the walk on the calling thread: first `files` with how many
  // files will be reported, then `problem` and `file` in walk order.
  std::function<void(size_t count)> files;
  std::function<void(std::string message)> problem;
  // A file that `select` chose, with what it answered; `modified` as by
  // modified_milliseconds, or 0 when not wanted.
  std::function<void(std::string_view relative, std::string_view name, Report report,
                     uint64_t modified)>
      file;
};

void walk_tree(const std::filesystem::path& root, const WalkVisitor& visitor);

// Modification time of `absolute` (a final link not followed) in milliseconds
// since 1970; 0 when it cannot be read or lies before 1970.
uint64_t modified_milliseconds(const char* absolute);

// root + "/" + relative, into `out`.
void absolute_path(const std::filesystem::path& root, std::string_view relative, std::string& out);

}  // namespace fernleaf::files
