#pragma once
// A write inside the active folder, behind the guard: recorded as this app's
// own, so that the watcher does not echo it back to the page, and answered
// with the note and the file's modified time, from which the page updates
// its listing instead of listing again.

#include <string>

#include "files/note_json.hpp"
#include "host/app_state.hpp"
#include "host/command_reply.hpp"

namespace fernleaf {

template <class Operation>
CommandReply write_in_workspace(AppState& state, const std::string& folder, Operation&& operation) {
  return state.with_lock([&](std::optional<Workspace>& workspace) -> CommandReply {
    Workspace& taken = *FERNLEAF_TRY_VALUE(active_workspace(workspace, folder));
    const auto writing = taken.own_writes->writing();
    const files::Note note = FERNLEAF_TRY_VALUE(operation(taken.root));
    const uint64_t modified = taken.own_writes->wrote(taken.root / note.path, note.revision);
    return ReplyJson::written(files::written_note_json(note, modified));
  });
}

}  // namespace fernleaf
