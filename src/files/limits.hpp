#pragma once
// Size bounds shared by every reader and writer of the note store.

#include <cstddef>

namespace fernleaf::files {

// A note read, written or searched holds at most 20 MiB.
inline constexpr size_t kNoteLimit = 20 * 1024 * 1024;
// A PDF or image shown in the viewer holds at most 50 MiB.
inline constexpr size_t kAssetLimit = 50 * 1024 * 1024;

}  // namespace fernleaf::files
