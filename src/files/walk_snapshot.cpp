/*
 * Builds a WalkSnapshot from one tree walk. The visitor's callbacks append each wanted file's path
 * and its lower-cased key to one shared text buffer, record folders and keep only the capped
 * warnings. Files and problems are numbered in one running order. After the walk, the files are
 * sorted by key with walk order breaking ties, and conflict copies are tied to their originals by
 * a binary search over that sorted list. The loop over files fills conflicts_ in ascending copy
 * index, which is the order find_conflict's binary search needs.
 */
#include "files/walk_snapshot.hpp"

#include <algorithm>
#include <numeric>

#include "files/sync_tool_names.hpp"
#include "files/tree_walk.hpp"
#include "support/path_text.hpp"
#include "support/unicode_text.hpp"
#include "support/utf8.hpp"

namespace fernleaf::files {
namespace {

// Why a listed file could not be opened by its listed path, if it could not.
const char* round_trip_problem(std::string_view relative) {
  if (!is_valid_utf8(relative))
    return ": Fernleaf cannot open files whose names are not valid UTF-8.";
  if (relative.find('\\') != std::string_view::npos)
    return ": Fernleaf cannot open files whose names contain a backslash.";
  return nullptr;
}

}  // namespace

std::shared_ptr<const WalkSnapshot> WalkSnapshot::take(const std::filesystem::path& root) {
  auto snapshot = std::make_shared<WalkSnapshot>();
  WalkSnapshot& out = *snapshot;
  uint32_t order = 0;
  size_t problems = 0;
  // Every problem takes an order number even past the cap, so order still counts all warnings. For
  // example, 3 files and 12 problems before a file give it order 15, while problems_ holds only
  // 10.
  const auto problem = [&](std::string message) {
    // Problems past the cap can never be among the first warnings of a call.
    if (problems++ < kWarningCap) out.problems_.push_back({order, std::move(message)});
    ++order;
  };

  WalkVisitor visitor;
  visitor.wanted = [](std::string_view name) { return kind_of(name) != FileKind::Other; };
  visitor.files = [&](size_t count) { out.files_.reserve(count); };
  visitor.problem = problem;
  visitor.file = [&](std::string_view relative, std::string_view name, uint64_t modified) {
    // A file that fails the round trip becomes a problem: it uses up an order number but takes no
    // index in files_.
    if (const char* why = round_trip_problem(relative)) {
      problem(native_path_text(relative) + why);
      return;
    }
    File& file = out.files_.emplace_back();
    file.text_at = out.text_.size();
    file.path_size = static_cast<uint32_t>(relative.size());
    // The name is the tail of the path, so its offset is the size difference; for "a/b.md" and
    // "b.md" it is 2.
    file.name_at = static_cast<uint32_t>(relative.size() - name.size());
    file.order = order++;
    file.modified = modified;
    file.kind = kind_of(name);
    out.text_.append(relative);
    // The lower-cased path, with the same mapping as a search term.
    const std::string key = to_lower(relative);
    file.key_size = static_cast<uint32_t>(key.size());
    out.text_.append(key);
  };
  visitor.folder = [&](std::string_view relative) {
    // A folder that fails the round trip is left out without a warning of its own; each file
    // inside it fails the same check and is reported.
    if (!round_trip_problem(relative)) out.folders_.emplace_back(relative);
  };
  out.self_contained_ = walk_tree(root, visitor).self_contained;
  out.folders_.shrink_to_fit();
  out.text_.shrink_to_fit();
  out.files_.shrink_to_fit();

  out.sorted_.resize(out.files_.size());
  std::iota(out.sorted_.begin(), out.sorted_.end(), 0u);
  std::sort(out.sorted_.begin(), out.sorted_.end(), [&out](uint32_t a, uint32_t b) {
    const int by_key = out.key(a).compare(out.key(b));
    // Ties fall back to the index, which is walk order, so the sort keeps walk order among equal
    // keys without std::stable_sort.
    return by_key != 0 ? by_key < 0 : a < b;
  });
  out.tie_conflict_copies();
  return snapshot;
}

void WalkSnapshot::tie_conflict_copies() {
  for (uint32_t i = 0; i < files_.size(); ++i) {
    auto copy = conflict_copy_name(name(i));
    if (!copy) continue;
    const std::string_view folder = path(i).substr(0, files_[i].name_at);
    const std::string original = std::string(folder) + copy->original;
    // The files sorted by key: the original is among those with its key.
    const std::string key = to_lower(original);
    // lower_bound finds the first file with this key. Several paths that differ only in letter
    // case share a key, so the loop compares exact paths.
    auto at = std::lower_bound(sorted_.begin(), sorted_.end(), key,
                               [this](uint32_t file, const std::string& wanted) { return this->key(file) < wanted; });
    for (; at != sorted_.end() && this->key(*at) == key; ++at) {
      if (path(*at) == original) {
        // Copies are visited in index order, so conflicts_ stays sorted by copy index.
        conflicts_.push_back({i, *at, std::move(copy->date)});
        break;
      }
    }
  }
}

const WalkSnapshot::Conflict* WalkSnapshot::find_conflict(size_t i) const {
  // Binary search on the copy index; the result is null when `i` is not a copy with a known
  // original.
  auto at = std::lower_bound(conflicts_.begin(), conflicts_.end(), i,
                             [](const Conflict& conflict, size_t index) { return conflict.copy < index; });
  return at != conflicts_.end() && at->copy == i ? &*at : nullptr;
}

}  // namespace fernleaf::files
