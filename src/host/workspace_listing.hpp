#pragma once
// list_notes behind the guard, without holding the state lock for the walk.
//
// The lock is held twice, briefly: first to check that `folder` is the active
// folder and to take its root, its listing cache and what the watcher had
// delivered by then; again after the walk and search, to check that `folder`
// is still the active folder before answering. In between, a save, a read or
// a folder switch goes ahead. That is safe because the listing only reads:
// saves and creates replace a note in one rename, so a search reads either
// the old or the new text, never half of one; a folder switched or forgotten
// meanwhile fails the listing with the guard's own message; and the cache is
// its own shared object, alive for as long as a listing holds it.

#include <string>
#include <vector>

#include "files/listing.hpp"
#include "host/app_state.hpp"
#include "host/command_reply.hpp"
#include "support/result.hpp"

namespace fernleaf {

Result<files::Selection> list_in_workspace(AppState& state, const std::string& folder,
                                           const std::string& query);

// Every folder of the active folder (list_folders), under the same guard and
// from the same kept walk as its listing.
Result<std::vector<std::string>> folders_in_workspace(AppState& state, const std::string& folder);

// The walk of `folder` and the text of its whole listing, made before the
// page asks (while it draws its first frame), for its first list_notes to take.
void prepare_listing(AppState& state, const std::string& folder);

// The command's answer: the listing written straight to JSON text, with its
// generation (a digest of the query and that text). When `since` is that
// generation, the page holds this very listing already, and the answer is
// {"unchanged":true,"generation":…} without the entries, which in a large
// folder are megabytes for the page to take in. What memory the walk and the
// search freed is given back to the system before answering, so a large
// folder does not leave the process large.
CommandReply list_notes_reply(AppState& state, const std::string& folder, const std::string& query,
                              const std::string& since = "");

}  // namespace fernleaf
