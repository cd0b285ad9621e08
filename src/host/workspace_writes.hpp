#pragma once
// Changes inside the active folder, behind the guard, recorded as this app's
// own, so that the watcher does not echo them back to the page, which
// updates from the reply instead of listing again.

#include <string>

#include "files/note_json.hpp"
#include "host/app_state.hpp"
#include "host/command_reply.hpp"

namespace fernleaf {

// A change of names inside the active folder (a move, a delete, a restore, a
// new folder), behind the guard, with the record of own writes held for its
// whole length: `operation` (root, own writes) records what it moved, so
// that the watcher's notices of it are not taken for outside changes; the
// page updates from the reply.
template <class Operation>
CommandReply change_in_workspace(AppState& state, const std::string& folder, Operation&& operation) {
  return state.with_lock([&](std::optional<Workspace>& workspace) -> CommandReply {
    auto active = active_workspace(workspace, folder);
    if (!active) return active.failure();
    Workspace& taken = **active;
    const auto writing = taken.own_writes->writing();
    return operation(taken.root, *taken.own_writes);
  });
}

// A note written: answered with the note and the file's modified time.
template <class Operation>
CommandReply write_in_workspace(AppState& state, const std::string& folder, Operation&& operation) {
  return change_in_workspace(state, folder, [&](const std::filesystem::path& root, OwnWrites& own) -> CommandReply {
    Result<files::Note> note = operation(root);
    if (!note) return note.failure();
    const uint64_t modified = own.wrote(root / note->path, note->revision);
    return ReplyJson::written(files::written_note_json(*note, modified));
  });
}

}  // namespace fernleaf
