#pragma once
// The per-user data folder: $XDG_DATA_HOME (or ~/.local/share) joined with the
// bundle identifier. Not created here.

#include <filesystem>

#include "support/result.hpp"

namespace fernleaf {

Result<std::filesystem::path> user_data_dir();

}  // namespace fernleaf
