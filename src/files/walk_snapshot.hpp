#pragma once
// One walk of a notes folder kept as plain data: every note, PDF and image in
// walk order with its path, lower-cased path, kind and modification time; the
// files sorted by lower-cased path; and the walk's first warnings. Listings
// and searches are answered from it, and a kept one keeps answering for as
// long as nothing changes below the folder.
//
// A file whose path cannot make the round trip to text and back (a segment
// that is not valid UTF-8, or one holding a "\", which the interface would
// read as a folder separator) is not a file of the snapshot: it becomes a
// warning that Fernleaf cannot open it, so that no entry leads to another file.
//
// A file whose name marks it as a sync tool's conflict copy (sync_tool_names)
// is tied to its original when the original is a file of the same walk.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_kinds.hpp"

namespace fernleaf::files {

// A listing carries at most this many warnings.
inline constexpr size_t kWarningCap = 10;

class WalkSnapshot {
 public:
  // A warning and its place in the walk, counting files and warnings alike.
  struct Problem {
    size_t order;
    std::string message;
  };
  // A conflict copy whose original is a file of the walk.
  struct Conflict {
    uint32_t copy;      // index of the copy
    uint32_t original;  // index of the file it is a copy of
    std::string date;   // "YYYY-MM-DD"
  };

  // Walks `root`, which the caller has found to be a folder.
  static std::shared_ptr<const WalkSnapshot> take(const std::filesystem::path& root);

  size_t size() const { return files_.size(); }
  // Below the root, "/"-separated; valid UTF-8 without "\", so the raw bytes
  // are also the listed text.
  std::string_view path(size_t i) const {
    return std::string_view(text_).substr(files_[i].text_at, files_[i].path_size);
  }
  std::string_view name(size_t i) const { return path(i).substr(files_[i].name_at); }
  // The path lower-cased, as a search term is.
  std::string_view key(size_t i) const {
    return std::string_view(text_).substr(files_[i].text_at + files_[i].path_size, files_[i].key_size);
  }
  FileKind kind(size_t i) const { return files_[i].kind; }
  uint64_t modified(size_t i) const { return files_[i].modified; }
  size_t order(size_t i) const { return files_[i].order; }

  // Indexes of all files by the byte order of their keys, a prefix first;
  // equal keys keep the walk's order.
  const std::vector<uint32_t>& sorted() const { return sorted_; }
  // Every folder below the root, empty ones included, in walk order (the
  // folders a walk skips left out, and those whose path could not make the
  // round trip to text): a folder with nothing in it yet has its place too.
  const std::vector<std::string>& folders() const { return folders_; }
  // The first warnings of the walk, in walk order (at most kWarningCap).
  const std::vector<Problem>& problems() const { return problems_; }

  // The conflict copy at `i` and its original; none for every other file.
  const Conflict* conflict(size_t i) const {
    return conflicts_.empty() ? nullptr : find_conflict(i);
  }

  // Whether a folder watcher on the root hears of every change that could
  // alter this walk (see WalkSummary::self_contained).
  bool self_contained() const { return self_contained_; }

 private:
  struct File {
    size_t text_at = 0;  // path, then key, in `text_`
    uint32_t path_size = 0;
    uint32_t name_at = 0;  // offset of the name inside the path
    uint32_t key_size = 0;
    uint32_t order = 0;
    uint64_t modified = 0;
    FileKind kind = FileKind::Other;
  };

  const Conflict* find_conflict(size_t i) const;
  void tie_conflict_copies();

  std::string text_;
  std::vector<File> files_;
  std::vector<uint32_t> sorted_;
  std::vector<Problem> problems_;
  std::vector<std::string> folders_;
  std::vector<Conflict> conflicts_;  // by index of the copy
  bool self_contained_ = true;
};

}  // namespace fernleaf::files
