#pragma once
// The commands that keep a notes folder in order (move, new folder, delete to
// the trash and back, delete for good), each behind the guard and recorded as
// this app's own change, answered with what the page needs to update without
// listing again.

#include <cstddef>
#include <optional>
#include <string>

#include "files/trash_port.hpp"
#include "files/trashing.hpp"
#include "host/app_state.hpp"
#include "host/command_reply.hpp"

namespace fernleaf {

// Which file or folder a command names: the notes folder and the path in it.
struct Named {
  std::string folder;
  std::string path;
};

CommandReply move_file_command(AppState& state, const Named& file, const std::string& to,
                               const std::optional<std::string>& revision);
CommandReply move_folder_command(AppState& state, const Named& folder, const std::string& to);
CommandReply create_folder_command(AppState& state, const Named& folder);
CommandReply list_folders_command(AppState& state, const std::string& folder);
CommandReply count_files_command(AppState& state, const Named& folder);
CommandReply delete_file_command(AppState& state, const Named& file, const files::SeenAs& seen,
                                 files::TrashPort& trash);
CommandReply delete_folder_command(AppState& state, const Named& folder, std::optional<size_t> files,
                                   files::TrashPort& trash);
CommandReply restore_deleted_command(AppState& state, const Named& place, const std::string& trash_name,
                                     files::TrashPort& trash);
CommandReply delete_for_good_command(AppState& state, const Named& file, const files::SeenAs& seen);
CommandReply delete_folder_for_good_command(AppState& state, const Named& folder, size_t files);

}  // namespace fernleaf
