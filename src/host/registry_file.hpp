#pragma once
// Loading "workspace.json" without letting a bad file hang the window, eat
// memory or lock the user out. The file is read only when it is a regular
// file (a link to one is fine) of at most 1 MiB. One that cannot be a
// registry at all (anything else, or text that is not JSON) is moved aside
// beside it as "workspace.json.damaged-<UTC time>", never deleted or
// overwritten; the caller is told once, and from then on there is no file.

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>

#include "host/folder_record.hpp"
#include "support/result.hpp"

namespace fernleaf {

inline constexpr size_t kRegistryFileLimit = 1024 * 1024;

// None when there is no file. Failures: the os error text when it cannot be
// read; "data did not match any variant of untagged enum StoredWorkspaces"
// for JSON of neither shape (that file is kept where it is); and, once, for a
// damaged file, the sentence of damaged_registry_notice.
Result<std::optional<Workspaces>> load_registry_file(const std::filesystem::path& file);

// "Your folder list could not be read, so Fernleaf started without it. The
// damaged file was kept as <path>."
std::string damaged_registry_notice(const std::filesystem::path& kept);

// Moves `file` to "<file>.damaged-<YYYYMMDDTHHMMSSZ>" (with "-2", "-3", …
// appended while that name is taken) and returns the new path.
Result<std::filesystem::path> set_aside(const std::filesystem::path& file, std::time_t now);

}  // namespace fernleaf
