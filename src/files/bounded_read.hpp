#pragma once
// The one way the store reads a file's bytes: opened without blocking (a named
// pipe or a device never waits for a writer or for data), refused unless it is
// a regular file, and read up to a limit plus one byte so that an oversized
// file costs one bounded read.

#include <cstddef>
#include <filesystem>
#include <string>

#include "support/result.hpp"

namespace fernleaf::files {

// Reads at most `limit` + 1 bytes of `path` into the front of `buffer` and
// returns how many were read; a result above `limit` means "too large". The
// buffer only grows, so a caller that reads many files reuses its memory.
// Failures: the os error text, or "This is not a regular file.".
Result<size_t> read_bounded(const std::filesystem::path& path, size_t limit, std::string& buffer);

}  // namespace fernleaf::files
