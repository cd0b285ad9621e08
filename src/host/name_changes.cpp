/*
 * Carries out file and folder changes in a workspace and turns their results into replies. Each
 * change runs inside change_in_workspace, which supplies the root and an OwnWrites record. Every
 * place that a successful change removed or created is recorded there before the reply is built,
 * while a failure returns with nothing recorded. Counting files instead runs through
 * walk_in_workspace, which holds no lock during the walk.
 */
#include "host/name_changes.hpp"

#include "files/folders.hpp"
#include "files/moving.hpp"
#include "host/registry.hpp"
#include "host/workspace_listing.hpp"
#include "host/workspace_writes.hpp"

namespace fernleaf {
namespace {

using ordered = nlohmann::ordered_json;

CommandReply moved_reply(Result<files::Moved> moved, OwnWrites& own) {
  // A failed move returns before anything is recorded, so no place is marked as the app's own.
  if (!moved) return moved.failure();
  // A move both empties its old place and fills its new one, so both are recorded.
  own.removed(moved->old_place);
  own.placed(moved->new_place);
  return ordered(to_json(*moved));
}

CommandReply trashed_reply(Result<files::Trashed> trashed, OwnWrites& own) {
  if (!trashed) return trashed.failure();
  own.removed(trashed->old_place);
  return ordered(to_json(*trashed));
}

ordered path_reply(const std::string& path) {
  ordered out = ordered::object();
  out["path"] = path;
  return out;
}

CommandReply removed_reply(Result<std::filesystem::path> removed, const std::string& path, OwnWrites& own) {
  if (!removed) return removed.failure();
  own.removed(*removed);
  return path_reply(path);
}

// A read that walks a folder, however large: the root is taken behind the
// guard and the walk runs without the lock, so that saves do not wait behind
// it, as they do not behind a listing; answered only while the folder is
// still the active one.
template <class Operation>
CommandReply walk_in_workspace(AppState& state, const std::string& folder, Operation&& operation) {
  // The first pass takes only the root, and the walk itself happens outside this call.
  auto root = in_workspace(state, folder, [](const std::filesystem::path& root) -> Result<std::filesystem::path> {
    return root;
  });
  if (!root) return root.failure();
  CommandReply reply = operation(*root);
  // The folder is checked a second time: if it stopped being the active one during the walk, that
  // failure replaces the walk's reply.
  auto still = in_workspace(state, folder, [](const std::filesystem::path&) -> Result<bool> { return true; });
  if (!still) return still.failure();
  return reply;
}

}  // namespace

CommandReply move_file_command(AppState& state, const Named& file, const std::string& to,
                               const std::optional<std::string>& revision) {
  return change_in_workspace(state, file.folder, [&](const auto& root, OwnWrites& own) {
    return moved_reply(files::move_file(root, file.path, to, revision), own);
  });
}

CommandReply move_folder_command(AppState& state, const Named& folder, const std::string& to) {
  return change_in_workspace(state, folder.folder, [&](const auto& root, OwnWrites& own) {
    return moved_reply(files::move_folder(root, folder.path, to), own);
  });
}

CommandReply create_folder_command(AppState& state, const Named& folder) {
  // A successful create records only the new folder's place and answers with the relative path
  // that was asked for.
  return change_in_workspace(state, folder.folder, [&](const auto& root, OwnWrites& own) -> CommandReply {
    auto made = files::create_folder(root, folder.path);
    if (!made) return made.failure();
    own.placed(*made);
    return path_reply(folder.path);
  });
}

CommandReply list_folders_command(AppState& state, const std::string& folder) {
  // Listing folders is answered from folders_in_workspace, wrapped as {"folders": …}.
  auto folders = folders_in_workspace(state, folder);
  if (!folders) return folders.failure();
  ordered out = ordered::object();
  out["folders"] = *folders;
  return out;
}

CommandReply count_files_command(AppState& state, const Named& folder) {
  return walk_in_workspace(state, folder.folder, [&](const std::filesystem::path& root) -> CommandReply {
    // For example, a folder with 12 files answers {"path":…,"files":12}.
    auto count = files::count_files(root, folder.path);
    if (!count) return count.failure();
    ordered out = path_reply(folder.path);
    out["files"] = *count;
    return out;
  });
}

CommandReply delete_file_command(AppState& state, const Named& file, const files::SeenAs& seen,
                                 files::TrashPort& trash) {
  return change_in_workspace(state, file.folder, [&](const auto& root, OwnWrites& own) {
    // Trashing records only the old place as removed; the new place in the trash is not recorded.
    return trashed_reply(files::trash_file(root, file.path, seen, trash), own);
  });
}

CommandReply delete_folder_command(AppState& state, const Named& folder, std::optional<size_t> files,
                                   files::TrashPort& trash) {
  return change_in_workspace(state, folder.folder, [&](const auto& root, OwnWrites& own) {
    // A missing file count is handed on to trash_folder as none.
    return trashed_reply(files::trash_folder(root, folder.path, files, trash), own);
  });
}

CommandReply restore_deleted_command(AppState& state, const Named& place, const std::string& trash_name,
                                     files::TrashPort& trash) {
  return change_in_workspace(state, place.folder, [&](const auto& root, OwnWrites& own) -> CommandReply {
    auto restored = files::restore(root, place.path, trash_name, trash);
    if (!restored) return restored.failure();
    // Restoring records only the new place, the one the file came back to.
    own.placed(restored->new_place);
    return ordered(to_json(*restored));
  });
}

CommandReply delete_for_good_command(AppState& state, const Named& file, const files::SeenAs& seen) {
  return change_in_workspace(state, file.folder, [&](const auto& root, OwnWrites& own) {
    // The reply carries the relative path that was asked for, while OwnWrites gets the removed
    // path that delete_for_good returned.
    return removed_reply(files::delete_for_good(root, file.path, seen), file.path, own);
  });
}

CommandReply delete_folder_for_good_command(AppState& state, const Named& folder, size_t files) {
  return change_in_workspace(state, folder.folder, [&](const auto& root, OwnWrites& own) {
    // The count of files the person saw is passed on, so that delete_folder_for_good can compare
    // it with the folder's contents.
    return removed_reply(files::delete_folder_for_good(root, folder.path, files), folder.path, own);
  });
}

}  // namespace fernleaf
