#pragma once
// The JSON text of a listing, written straight from the walk. It is the text
// that `to_json(records(selection))` (records.hpp) gives when written out
// compactly, without the records or the tree in between: for 100,000 entries
// the tree cost seconds and hundreds of megabytes.

#include <string>

#include "files/listing.hpp"

namespace fernleaf::files {

std::string listing_json(const Selection& selection);

// One entry of it, the JSON object alone.
void append_entry_json(std::string& out, const WalkSnapshot& walk, const Selection::File& file);

}  // namespace fernleaf::files
