#pragma once
// The note size limit applied to a page request while it is still JSON text:
// a request to write 100 MB would otherwise be parsed and copied (seconds
// and hundreds of megabytes) only to be refused.

#include <cstddef>
#include <string_view>

#include "files/limits.hpp"

namespace fernleaf::files {

// True when `request` ({"kind":"invoke","cmd":...,"args":{...}}) is a
// save_note, create_note or keep_draft whose `content` holds more than `limit` bytes
// (20 MiB). The raw length of the JSON string decides first (what it decodes
// to is never longer); only a string over the limit is measured escape by
// escape.
bool writes_an_oversized_note(std::string_view request, size_t limit = kNoteLimit);

}  // namespace fernleaf::files
