#pragma once
// Removing a folder with everything in it, for good: only where the drive has
// no trash and the person confirmed it twice. Everything is named relative to
// the descriptor of the folder that holds it, so a folder swapped for a link
// meanwhile is never entered; a symbolic link inside goes as a name, and what
// it points at stays; a file system mounted inside is not entered at all.

#include <string_view>

#include "support/fd.hpp"
#include "support/result.hpp"

namespace fernleaf::files {

// Removes the folder `name` of `parent` and all it holds. On a failure part of
// it may be gone already (what was removed stays removed; nothing else is
// touched). Failures: the operating system's text; code CrossDevice, "…
// another drive is mounted inside it.", before anything on that drive is
// touched.
Result<void> remove_folder_tree(const Fd& parent, std::string_view name);

}  // namespace fernleaf::files
