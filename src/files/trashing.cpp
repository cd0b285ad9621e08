#include "files/trashing.hpp"

#include <cerrno>

#include "files/entry_place.hpp"
#include "files/folder_removal.hpp"
#include "files/folders.hpp"
#include "support/file_time.hpp"
#include "support/system_calls.hpp"

namespace fernleaf::files {
namespace {

constexpr const char* kFileChanged =
    "CONFLICT: This file changed on disk since you chose to delete it. Nothing was deleted.";
constexpr const char* kFolderChanged =
    "CONFLICT: This folder's files changed since you chose to delete it. Nothing was deleted.";

// Whether the file still is what the person saw: the same bytes for a note
// whose revision the page holds, else the same modified time.
Result<void> still_as_seen(const Placed& file, const SeenAs& seen) {
  if (seen.revision && file.kind == FileKind::Note) {
    auto same = has_revision(file, *seen.revision);
    if (!same) return same.failure();
    if (!*same) return fail(ErrorCode::Conflict, kFileChanged);
  }
  if (seen.modified) {
    auto info = sys::stat_at(file.place.folder, file.place.name, sys::Follow::NoLinks);
    if (!info) return info.failure();
    if (milliseconds_since_1970(info->st_mtim) != *seen.modified) return fail(ErrorCode::Conflict, kFileChanged);
  }
  return {};
}

// The folder at `relative`, still holding `files` files when that count is given.
Result<Placed> folder_as_seen(const std::filesystem::path& root, const std::string& relative,
                              std::optional<size_t> files) {
  auto folder = place_folder(root, relative);
  if (!folder) return folder.failure();
  if (files) {
    auto count = count_files(root, relative);
    if (!count) return count.failure();
    if (*count != *files) return fail(ErrorCode::Conflict, kFolderChanged);
  }
  return folder;
}

// The trash takes a path, not a descriptor: the path was checked an instant
// before, and the trash finds what it took by identity, so a file swapped in
// meanwhile goes to the trash (nothing is lost) but gets no undo.
Result<Trashed> trash_placed(const Placed& placed, const std::string& relative, TrashPort& trash) {
  const std::filesystem::path place = absolute_place(placed.place);
  auto name = trash.trash(place, placed.identity);
  if (!name) return name.failure();
  return Trashed{relative, std::move(*name), place};
}

}  // namespace

Result<Trashed> trash_file(const std::filesystem::path& root, const std::string& relative, const SeenAs& seen,
                           TrashPort& trash) {
  auto file = place_file(root, relative);
  if (!file) return file.failure();
  FERNLEAF_TRY(still_as_seen(*file, seen));
  return trash_placed(*file, relative, trash);
}

Result<Trashed> trash_folder(const std::filesystem::path& root, const std::string& relative,
                             std::optional<size_t> files, TrashPort& trash) {
  auto folder = folder_as_seen(root, relative, files);
  if (!folder) return folder.failure();
  return trash_placed(*folder, relative, trash);
}

Result<Restored> restore(const std::filesystem::path& root, const std::string& relative,
                         const std::string& trash_name, TrashPort& trash) {
  // The name is the one it had: the rules for new names do not apply, the path rules do.
  const FileKind kind = kind_of(relative);
  auto target = locate_entry(root, relative, Existing::New, kind == FileKind::Other ? kFolderWording : wording_for(kind));
  if (!target) return target.failure();
  const std::filesystem::path place = absolute_place(*target);
  auto item = trash.find(place, trash_name);
  if (!item) return item.failure();
  auto kept = sys::stat_at(item->files, item->name, sys::Follow::NoLinks);
  if (!kept) return lead_in("Cannot put back " + relative + ": ", kept.failure());
  const bool folder = S_ISDIR(kept->st_mode);
  if (!folder && kind == FileKind::Other) return fail(ErrorCode::Unsupported, "Choose a note, PDF or image.");

  if (auto back = sys::rename_between(item->files, item->name, target->folder, target->name, sys::Rename::NoReplace);
      !back) {
    if (back.os_error() == EEXIST || back.os_error() == ENOTEMPTY) {
      return fail(ErrorCode::Exists, "Cannot put back " + relative + ": something else now has that name.");
    }
    if (back.os_error() == EXDEV) {
      return fail(ErrorCode::CrossDevice, "Cannot put back " + relative + ": the trash lies on another drive.");
    }
    return lead_in("Cannot put back " + relative + ": ", back.failure());
  }
  // Back in place; a record left in the trash would only show a ghost there.
  (void)trash.forget(*item);
  Restored out{relative, std::nullopt, place};
  if (!folder) out.entry = entry_at(*target, relative);
  return out;
}

Result<std::filesystem::path> delete_for_good(const std::filesystem::path& root, const std::string& relative,
                                              const SeenAs& seen) {
  auto file = place_file(root, relative);
  if (!file) return file.failure();
  FERNLEAF_TRY(still_as_seen(*file, seen));
  if (auto removed = sys::unlink_at(file->place.folder, file->place.name); !removed) {
    return lead_in("Could not delete " + relative + ": ", removed.failure());
  }
  return absolute_place(file->place);
}

Result<std::filesystem::path> delete_folder_for_good(const std::filesystem::path& root, const std::string& relative,
                                                     size_t files) {
  auto folder = folder_as_seen(root, relative, files);
  if (!folder) return folder.failure();
  if (auto removed = remove_folder_tree(folder->place.folder, folder->place.name); !removed) {
    return lead_in("Could not delete " + relative + ": ", removed.failure());
  }
  return absolute_place(folder->place);
}

nlohmann::ordered_json to_json(const Trashed& trashed) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["path"] = trashed.path;
  out["trash"] = trashed.trash_name.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(trashed.trash_name);
  return out;
}

nlohmann::ordered_json to_json(const Restored& restored) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["path"] = restored.path;
  out["entry"] = restored.entry ? to_json(*restored.entry) : nlohmann::ordered_json();
  return out;
}

}  // namespace fernleaf::files
