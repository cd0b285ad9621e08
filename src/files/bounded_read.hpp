#pragma once
// The one way the store reads a file's bytes: opened without blocking (a named
// pipe or a device never waits for a writer or for data), refused unless it is
// a regular file (or taken as one, when a walk has just listed it), and read up
// to a limit plus one byte so that an oversized file costs one bounded read.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/fd.hpp"
#include "support/result.hpp"

namespace fernleaf::files {

// Reads at most `limit` + 1 bytes of the open `file`, from its start, into the
// front of `buffer` and returns how many were read; a result above `limit`
// means "too large". The buffer only grows, so a caller that reads many files
// reuses its memory. Failures: the os error text, or "This is not a regular
// file.".
Result<size_t> read_bounded(const Fd& file, size_t limit, std::string& buffer);

// The same for a file that a walk of its folder has just seen as a regular
// file (a search reads thousands of them): no look at the file first, and a
// short read is its end. What replaced it since fails the read with its os
// error instead of "This is not a regular file.".
Result<size_t> read_listed_file(const Fd& file, size_t limit, std::string& buffer);

// The same for a path, opened for reading first (following a final link).
Result<size_t> read_bounded(const std::filesystem::path& path, size_t limit, std::string& buffer);

// Opens `name` in `folder` for `read_bounded`: no final link (ELOOP), no
// waiting on a pipe.
Result<Fd> open_for_reading(const Fd& folder, std::string_view name);

}  // namespace fernleaf::files
