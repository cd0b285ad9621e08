#pragma once
// The JSON text of read_note's and read_notes' answers, written straight from
// the notes: the text `to_json` (records.hpp, read_many.hpp) gives when
// written out compactly, without a tree that would hold a 20 MiB note twice
// more.

#include <string>

#include "files/read_many.hpp"
#include "files/records.hpp"

namespace fernleaf::files {

std::string note_json(const Note& note);
std::string note_reads_json(const NoteReads& reads);

}  // namespace fernleaf::files
