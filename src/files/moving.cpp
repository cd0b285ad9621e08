#include "files/moving.hpp"

#include <cerrno>

#include "files/entry_place.hpp"
#include "files/file_kinds.hpp"
#include "support/system_calls.hpp"
#include "support/temp_file.hpp"

namespace fernleaf::files {
namespace {

constexpr const char* kNoteChanged = "CONFLICT: This note changed on disk. Reload it before you rename or move it.";
constexpr const char* kChangedWhileMoving = "CONFLICT: This changed on disk while it was being moved. Nothing moved.";

Failure refused_move(const std::string& to, const Failure& error) {
  switch (error.os_error) {
    case EEXIST:
    case ENOTEMPTY:
      return fail(ErrorCode::Exists, "Cannot move to " + to + ": something of that name is already there.");
    case EXDEV:
      return fail(ErrorCode::CrossDevice,
                  "Cannot move to " + to + ": it lies on another drive, and a move there would be a copy.");
    default: return lead_in("Could not move to " + to + ": ", error);
  }
}

// renameat2(RENAME_NOREPLACE) from `source` to `target`. On a file system that
// ignores letter case, a new name that differs only in case names the source
// itself and is "taken": the source then goes by a temporary name on the way.
Result<void> rename_noreplace(const Placed& source, const Location& target) {
  // Its own name again: nothing to do.
  if (source.place.name == target.name) {
    auto from = sys::identity(source.place.folder);
    auto to = sys::identity(target.folder);
    if (from && to && from->same_file_as(*to)) return {};
  }
  auto direct = sys::rename_between(source.place.folder, source.place.name, target.folder, target.name,
                                    sys::Rename::NoReplace);
  if (direct || direct.os_error() != EEXIST) return direct;
  auto taken = sys::identity_at(target.folder, target.name);
  if (!taken || !taken->same_file_as(source.identity)) return direct;
  const std::string step = fresh_temp_name();
  FERNLEAF_TRY(sys::rename_at(source.place.folder, source.place.name, step, sys::Rename::NoReplace));
  auto last = sys::rename_between(source.place.folder, step, target.folder, target.name, sys::Rename::NoReplace);
  if (!last) (void)sys::rename_at(source.place.folder, step, source.place.name, sys::Rename::NoReplace);
  return last;
}

// The move itself, then a look at what arrived: a file that took the old
// name between the checks and the move (another program's save) is moved
// back and the move refused, so that what was checked is what moved.
Result<Moved> move_placed(const Placed& source, const Location& target, const std::string& from,
                          const std::string& to) {
  if (auto moved = rename_noreplace(source, target); !moved) return refused_move(to, moved.failure());
  auto arrived = sys::identity_at(target.folder, target.name);
  if (arrived && !arrived->same_file_as(source.identity)) {
    (void)sys::rename_between(target.folder, target.name, source.place.folder, source.place.name,
                              sys::Rename::NoReplace);
    return fail(ErrorCode::Conflict, kChangedWhileMoving);
  }
  return Moved{from, to, std::nullopt, absolute_place(source.place), absolute_place(target)};
}

}  // namespace

Result<Moved> move_file(const std::filesystem::path& root, const std::string& from, const std::string& to,
                        const std::optional<std::string>& revision) {
  auto source = place_file(root, from);
  if (!source) return source.failure();
  // The kind stays: a note keeps a Markdown ending (the message of a new
  // note's path), a PDF or image its type.
  if (source->kind == FileKind::Note && !markdown(to)) {
    return fail(ErrorCode::InvalidName, std::string(kNoteWording.not_relative));
  }
  if (source->kind == FileKind::Asset && asset_mime(to) != asset_mime(from)) {
    return fail(ErrorCode::InvalidName, "Keep the file's ending: it decides how the file is shown.");
  }
  auto target = place_new(root, to, wording_for(source->kind));
  if (!target) return target.failure();

  if (revision && source->kind == FileKind::Note) {
    auto same = has_revision(*source, *revision);
    if (!same) return same.failure();
    if (!*same) return fail(ErrorCode::Conflict, kNoteChanged);
  }

  auto moved = move_placed(*source, *target, from, to);
  if (!moved) return moved;
  moved->entry = entry_at(*target, to);
  return moved;
}

Result<Moved> move_folder(const std::filesystem::path& root, const std::string& from, const std::string& to) {
  auto source = place_folder(root, from);
  if (!source) return source.failure();
  auto target = place_new(root, to, kFolderWording);
  if (!target) return target.failure();
  // Compared by place: the new folder's parent must not be the folder itself or lie below it.
  const std::filesystem::path moving = absolute_place(source->place);
  const std::filesystem::path into = target->folder_path;
  if (lies_inside(moving, into)) {
    return fail(ErrorCode::InvalidName, "A folder cannot move into itself or into one of its own folders.");
  }
  auto moved = move_placed(*source, *target, from, to);
  // The kernel refuses such a move too (EINVAL), where a link in the path hid it from the test above.
  if (!moved && moved.os_error() == EINVAL) {
    return fail(ErrorCode::InvalidName, "A folder cannot move into itself or into one of its own folders.");
  }
  return moved;
}

nlohmann::ordered_json to_json(const Moved& moved) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["from"] = moved.from;
  out["path"] = moved.path;
  out["entry"] = moved.entry ? to_json(*moved.entry) : nlohmann::ordered_json();
  return out;
}

}  // namespace fernleaf::files
