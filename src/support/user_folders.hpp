#pragma once
// Fernleaf's per-user folders after the XDG base-directory rules, joined with
// the bundle identifier. Not created here. Tests point XDG_DATA_HOME and
// XDG_STATE_HOME at temporary folders.

#include <filesystem>

#include "support/result.hpp"

namespace fernleaf {

// $XDG_DATA_HOME (or ~/.local/share): drafts kept when the app had to quit.
Result<std::filesystem::path> user_data_dir();
// $XDG_STATE_HOME (or ~/.local/state): the journal of writes in progress.
Result<std::filesystem::path> user_state_dir();

}  // namespace fernleaf
