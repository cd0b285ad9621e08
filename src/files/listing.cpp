#include "files/listing.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "files/file_kinds.hpp"
#include "files/note_text.hpp"
#include "files/search_term.hpp"
#include "files/tree_walk.hpp"
#include "files/two_threads.hpp"
#include "support/path_text.hpp"
#include "support/unicode_text.hpp"

namespace fernleaf::files {
namespace {

constexpr size_t kWarningCap = 10;
constexpr size_t kSnippetLength = 180;
// Below this many notes to read a second thread costs more than it saves.
constexpr size_t kParallelFrom = 16;

// The entry's path: raw bytes as text, every "\" turned into "/".
std::string listed_path(std::string_view relative) {
  std::string out = native_path_text(relative);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// A note that did not match by its path and whose text must be read.
struct Pending {
  size_t entry = 0;
  size_t order = 0;
  std::string absolute;
  bool matched = false;
  std::string problem;  // why its text could not be searched
};

// Everything the walk found, in walk order. `order` numbers count files and
// problems together, so that warnings can be put back in the order a
// one-by-one search gives them after two threads have read the notes.
// Lower-cased paths are packed into one buffer: a large folder then costs
// few allocations.
struct Walked {
  std::vector<Entry> entries;
  std::string keys;
  std::vector<size_t> key_ends;
  std::vector<Pending> pending;
  std::vector<std::pair<size_t, std::string>> problems;  // order, message

  std::string_view key(size_t i) const {
    const size_t begin = i == 0 ? 0 : key_ends[i - 1];
    return std::string_view(keys).substr(begin, key_ends[i] - begin);
  }
};

Walked walk(const std::filesystem::path& root, const SearchTerm& term) {
  Walked walked;
  size_t order = 0;
  size_t problems = 0;
  WalkVisitor visitor;
  visitor.select = [&term](std::string_view relative, std::string_view name) {
    const FileKind kind = kind_of(name);
    if (kind == FileKind::Other) return Report::Skip;
    if (term.empty()) return Report::FileWithTime;
    // The lower-cased path, with the same mapping as the query.
    if (to_lower(listed_path(relative)).find(term.text()) != std::string::npos)
      return Report::FileWithTime;
    // An asset matches by its path only; a note may still match by its text.
    return kind == FileKind::Note ? Report::File : Report::Skip;
  };
  visitor.files = [&](size_t count) {
    walked.entries.reserve(count);
    walked.key_ends.reserve(count);
  };
  visitor.problem = [&](std::string message) {
    // Problems past the cap can never be among the first ten warnings.
    if (problems++ < kWarningCap) walked.problems.emplace_back(order, std::move(message));
    ++order;
  };
  visitor.file = [&](std::string_view relative, std::string_view name, Report report,
                     uint64_t modified) {
    Entry& entry = walked.entries.emplace_back();
    entry.path = listed_path(relative);
    entry.name = native_path_text(name);
    entry.modified = modified;
    walked.keys.append(to_lower(entry.path));
    walked.key_ends.push_back(walked.keys.size());
    if (report == Report::File) {
      Pending& pending = walked.pending.emplace_back();
      pending.entry = walked.entries.size() - 1;
      pending.order = order;
      absolute_path(root, relative, pending.absolute);
    }
    ++order;
  };
  walk_tree(root, visitor);
  return walked;
}

// Reads a note's text and decides whether one of its lines matches.
void search_content(const SearchTerm& term, Pending& pending, Entry& entry, std::string& buffer) {
  auto text = text_in(pending.absolute, buffer);
  if (!text) {
    pending.problem = entry.path + ": " + text.error();
    return;
  }
  const auto line = term.first_matching_line(*text);
  if (!line) return;
  pending.matched = true;
  entry.snippet = std::string(first_code_points(trim_white_space(*line), kSnippetLength));
  entry.modified = modified_milliseconds(pending.absolute.c_str());
}

// Searches the notes that need their text read on two threads. Each takes the
// next note in turn and keeps one reusable read buffer, so memory stays at two
// note-sized buffers whatever the folder holds.
void search_contents(const SearchTerm& term, Walked& walked) {
  std::atomic<size_t> next{0};
  const size_t count = walked.pending.size();
  const auto work = [&] {
    std::string buffer;
    for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
      Pending& pending = walked.pending[i];
      search_content(term, pending, walked.entries[pending.entry], buffer);
    }
  };
  if (count < kParallelFrom) {
    work();
  } else {
    run_on_two_threads(work, [&] { next = count; });
  }
}

std::vector<std::string> first_warnings(Walked& walked) {
  // The first ten are among the first ten of each kind.
  std::vector<std::pair<size_t, std::string>> all = std::move(walked.problems);
  size_t unreadable = 0;
  for (Pending& pending : walked.pending) {
    if (pending.problem.empty()) continue;
    all.emplace_back(pending.order, std::move(pending.problem));
    if (++unreadable == kWarningCap) break;
  }
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (auto& [order, message] : all) {
    if (out.size() == kWarningCap) break;
    out.push_back(std::move(message));
  }
  return out;
}

// Puts entries[order[i]] at position i for every i, in place: `order` is a
// permutation of all positions.
void rearrange(std::vector<Entry>& entries, std::vector<size_t>& order) {
  for (size_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    Entry held = std::move(entries[start]);
    size_t at = start;
    while (true) {
      const size_t from = order[at];
      order[at] = at;
      if (from == start) {
        entries[at] = std::move(held);
        break;
      }
      entries[at] = std::move(entries[from]);
      at = from;
    }
  }
}

}  // namespace

Result<Listing> list(const std::filesystem::path& root, const std::string& query) {
  struct stat info;
  if (::stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return fail("Your notes folder is no longer available. Reconnect it or choose another folder.");

  const SearchTerm term(query);
  Walked walked = walk(root, term);
  search_contents(term, walked);

  // Listed entries first, by the byte order of their lower-cased UTF-8 paths
  // (a prefix first; equal keys keep the walk's order); then the notes whose
  // text did not match, which are dropped.
  std::vector<bool> dropped(walked.entries.size(), false);
  for (const Pending& pending : walked.pending)
    if (!pending.matched) dropped[pending.entry] = true;
  std::vector<size_t> order(walked.entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto listed_end =
      std::stable_partition(order.begin(), order.end(), [&](size_t i) { return !dropped[i]; });
  std::sort(order.begin(), listed_end, [&](size_t a, size_t b) {
    const int by_key = walked.key(a).compare(walked.key(b));
    return by_key != 0 ? by_key < 0 : a < b;
  });
  const size_t listed = static_cast<size_t>(listed_end - order.begin());
  rearrange(walked.entries, order);
  walked.entries.resize(listed);

  Listing listing;
  listing.warnings = first_warnings(walked);
  listing.entries = std::move(walked.entries);
  return listing;
}

}  // namespace fernleaf::files
