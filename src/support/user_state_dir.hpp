#pragma once
// The per-user state folder: $XDG_STATE_HOME (or ~/.local/state) joined with
// the bundle identifier. Not created here. Tests point XDG_STATE_HOME at a
// temporary folder.

#include <filesystem>

#include "support/result.hpp"

namespace fernleaf {

Result<std::filesystem::path> user_state_dir();

}  // namespace fernleaf
