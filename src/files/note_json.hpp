#pragma once
// The JSON text of read_note's and read_notes' answers, written straight from
// the notes: the text `to_json` (records.hpp, read_many.hpp) gives when
// written out compactly, without a tree that would hold a 20 MiB note twice
// more.

#include <cstdint>
#include <string>

#include "files/read_many.hpp"
#include "files/records.hpp"

namespace fernleaf::files {

std::string note_json(const Note& note);
std::string note_reads_json(const NoteReads& reads);
// A note this app has just written, with the file's modified time (ms since
// 1970) after the write, so the page can update its listing without one.
std::string written_note_json(const Note& note, uint64_t modified);

}  // namespace fernleaf::files
