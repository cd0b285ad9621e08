#pragma once
// The one way a path is made canonical: every symbolic link resolved, no "."
// or ".." left. Failure: the OS error text.

#include <filesystem>

#include "support/result.hpp"

namespace fernleaf {

Result<std::filesystem::path> canonical_path(const std::filesystem::path& path);

}  // namespace fernleaf
