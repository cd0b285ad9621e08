#pragma once
// Listing and searching the notes folder: every note, PDF and image, or with a
// query only those whose path or note text contains it. No index and no
// cache: every call walks the disk and reads what it has to search.

#include <filesystem>
#include <string>

#include "files/records.hpp"
#include "support/result.hpp"

namespace fernleaf::files {

// Entries sorted by lower-cased path; at most 10 warnings about folders or
// notes that could not be read, in the order they arose. The only failure is
// "Your notes folder is no longer available. Reconnect it or choose another
// folder.".
Result<Listing> list(const std::filesystem::path& root, const std::string& query);

}  // namespace fernleaf::files
