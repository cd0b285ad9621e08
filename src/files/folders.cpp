/*
 * Creates folders and counts the files below one, both under the path rules. create_folder places
 * a new name whose parent must exist, then makes the folder relative to that held parent.
 * count_files places an existing folder and walks it with a visitor that keeps only the walk's
 * file count.
 */
#include "files/folders.hpp"

#include <cerrno>

#include "files/entry_place.hpp"
#include "files/file_kinds.hpp"
#include "files/tree_walk.hpp"
#include "support/system_calls.hpp"

namespace fernleaf::files {
namespace {

// A walk that reports nothing but what `wanted` and the caller's own callbacks take.
WalkVisitor quiet_visitor(std::function<bool(std::string_view)> wanted) {
  WalkVisitor visitor;
  visitor.wanted = std::move(wanted);
  // Every callback is set to do nothing, so only `wanted` and the ones a caller replaces have an
  // effect.
  visitor.files = [](size_t) {};
  visitor.problem = [](std::string) {};
  visitor.file = [](std::string_view, std::string_view, uint64_t) {};
  return visitor;
}

}  // namespace

Result<std::filesystem::path> create_folder(const std::filesystem::path& root, const std::string& relative) {
  auto target = place_new(root, relative, kFolderWording);
  if (!target) return target.failure();
  if (auto made = sys::make_folder_at(target->folder, target->name, 0777); !made) {
    // EEXIST comes for anything already at that name, a file or a link as well as a folder.
    if (made.os_error() == EEXIST) {
      return fail(ErrorCode::Exists, "Cannot create folder " + relative + ": something of that name is already there.");
    }
    return lead_in("Cannot create folder " + relative + ": ", made.failure());
  }
  return absolute_place(*target);
}

Result<size_t> count_files(const std::filesystem::path& root, const std::string& relative) {
  auto folder = place_folder(root, relative);
  if (!folder) return folder.failure();
  size_t count = 0;
  WalkVisitor visitor = quiet_visitor([](std::string_view name) { return kind_of(name) != FileKind::Other; });
  // The last count the walk reports is the one returned.
  visitor.files = [&count](size_t files) { count = files; };
  walk_tree(absolute_place(folder->place), visitor);
  return count;
}

}  // namespace fernleaf::files
