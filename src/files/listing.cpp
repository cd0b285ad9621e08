#include "files/listing.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>
#include <vector>

#include "files/bounded_read.hpp"
#include "files/note_text.hpp"
#include "files/search_term.hpp"
#include "files/tree_walk.hpp"
#include "files/two_threads.hpp"
#include "support/system_calls.hpp"
#include "support/unicode_text.hpp"

namespace fernleaf::files {
namespace {

constexpr size_t kSnippetLength = 180;
// Below this many notes to read a second thread costs more than it saves.
constexpr size_t kParallelFrom = 16;

// A note that did not match by its path and whose text must be read.
struct Pending {
  uint32_t file = 0;
  bool matched = false;
  std::optional<std::string> snippet;
  uint32_t matches = 0;  // lines of its text that hold the term
  std::string problem;  // why its text could not be searched
};

// One searching thread's open folder: notes are opened by name inside it,
// and it stays open while the next notes lie in the same folder. Looking up
// every note's whole path from the root cost more than reading the note.
class OpenFolder {
 public:
  explicit OpenFolder(const Result<Fd>& root) : root_(root) {}

  // The folder holding `path` (below the root), opened without following a
  // link on the way: the walk did not follow any either.
  const Result<Fd>& holding(std::string_view path) {
    const size_t slash = path.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? "" : path.substr(0, slash);
    if (!opened_ || folder != relative_) {
      relative_.assign(folder);
      folder_ = root_ ? sys::open_beneath(*root_, folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                      : Result<Fd>(root_.failure());
      opened_ = true;
    }
    return folder_;
  }

 private:
  const Result<Fd>& root_;
  bool opened_ = false;
  std::string relative_;
  Result<Fd> folder_ = Fd();
};

Result<std::string_view> note_text(OpenFolder& folders, std::string_view path, std::string& buffer) {
  const Result<Fd>& folder = folders.holding(path);
  FERNLEAF_TRY(folder);
  const Fd file = FERNLEAF_TRY_VALUE(open_for_reading(*folder, path.substr(path.rfind('/') + 1)));
  return listed_text_in(file, buffer);
}

// Reads a note's text and counts the lines that match.
void search_content(const WalkSnapshot& walk, const SearchTerm& term, Pending& pending,
                    OpenFolder& folders, std::string& buffer) {
  const std::string_view path = walk.path(pending.file);
  auto text = note_text(folders, path, buffer);
  if (!text) {
    pending.problem = std::string(path) + ": " + text.error();
    return;
  }
  const auto lines = term.matching_lines(*text);
  if (!lines) return;
  pending.matched = true;
  pending.snippet.emplace(first_code_points(trim_white_space(lines->first), kSnippetLength));
  pending.matches = lines->count;
}

// Searches the notes that need their text read on two threads. Each takes the
// next note in turn and keeps one reusable read buffer, so memory stays at two
// note-sized buffers whatever the folder holds.
void search_contents(const WalkSnapshot& walk, const std::filesystem::path& root,
                     const SearchTerm& term, std::vector<Pending>& pending) {
  std::atomic<size_t> next{0};
  const size_t count = pending.size();
  const Result<Fd> root_folder = sys::open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const auto work = [&] {
    OpenFolder folders(root_folder);
    std::string buffer;
    for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1))
      search_content(walk, term, pending[i], folders, buffer);
  };
  if (count < kParallelFrom) {
    work();
  } else {
    run_on_two_threads(work, [&] { next = count; });
  }
}

// The walk's warnings and the notes that could not be read, the first ten by
// their place in the walk. Both lists are in walk order already.
std::vector<std::string> first_warnings(const WalkSnapshot& walk, std::vector<Pending>& pending) {
  std::vector<std::string> out;
  const auto& problems = walk.problems();
  size_t p = 0;
  auto unreadable = pending.begin();
  const auto next_unreadable = [&] {
    while (unreadable != pending.end() && unreadable->problem.empty()) ++unreadable;
  };
  next_unreadable();
  while (out.size() < kWarningCap) {
    const bool have_problem = p < problems.size();
    const bool have_unreadable = unreadable != pending.end();
    if (!have_problem && !have_unreadable) break;
    if (have_problem &&
        (!have_unreadable || problems[p].order < walk.order(unreadable->file))) {
      out.push_back(problems[p++].message);
    } else {
      out.push_back(std::move(unreadable->problem));
      ++unreadable;
      next_unreadable();
    }
  }
  return out;
}

}  // namespace

Selection select_files(std::shared_ptr<const WalkSnapshot> shared, const std::filesystem::path& root,
                       const std::string& query) {
  Selection selection;
  selection.walk = std::move(shared);
  const WalkSnapshot& walk = *selection.walk;
  const SearchTerm term(query);
  if (term.empty()) {
    selection.files.reserve(walk.size());
    for (uint32_t i : walk.sorted()) selection.files.push_back({i, std::nullopt});
    for (const auto& problem : walk.problems()) selection.warnings.push_back(problem.message);
    return selection;
  }

  // 0: no match; 1: by its path; 2: by its text, see `pending`.
  std::vector<uint8_t> matched(walk.size(), 0);
  std::vector<Pending> pending;
  for (uint32_t i = 0; i < walk.size(); ++i) {
    if (walk.key(i).find(term.text()) != std::string_view::npos) {
      matched[i] = 1;
    } else if (walk.kind(i) == FileKind::Note) {
      // An asset matches by its path only; a note may still match by its text.
      pending.push_back(Pending{i});
    }
  }
  search_contents(walk, root, term, pending);

  std::vector<Pending*> by_file(walk.size(), nullptr);
  for (Pending& note : pending) {
    if (!note.matched) continue;
    matched[note.file] = 2;
    by_file[note.file] = &note;
  }
  for (uint32_t i : walk.sorted()) {
    if (matched[i] == 0) continue;
    Selection::File& file = selection.files.emplace_back(Selection::File{i, std::nullopt});
    if (matched[i] == 2) {
      file.snippet = std::move(by_file[i]->snippet);
      file.matches = by_file[i]->matches;
    }
  }
  selection.warnings = first_warnings(walk, pending);
  return selection;
}

Listing records(const Selection& selection) {
  const WalkSnapshot& walk = *selection.walk;
  Listing listing;
  listing.entries.reserve(selection.files.size());
  for (const Selection::File& file : selection.files) {
    std::optional<ConflictOf> conflict;
    if (const auto* tie = walk.conflict(file.index)) conflict = ConflictOf{std::string(walk.path(tie->original)), tie->date};
    listing.entries.push_back(Entry{std::string(walk.path(file.index)),
                                    std::string(walk.name(file.index)), walk.modified(file.index),
                                    file.snippet, file.matches, std::move(conflict)});
  }
  listing.warnings = selection.warnings;
  return listing;
}

Result<Listing> list(const std::filesystem::path& root, const std::string& query) {
  auto info = sys::stat(root);
  if (!info || !S_ISDIR(info->st_mode)) return fail(ErrorCode::NotFound, kFolderGone);
  return records(select_files(WalkSnapshot::take(root), root, query));
}

}  // namespace fernleaf::files
