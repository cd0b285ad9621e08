#pragma once
// Reading note text. Every note that reaches the interface or the search has
// passed the same tests: a regular file, at most 20 MiB, strict UTF-8. The
// text is handed over byte for byte: byte-order mark and line endings stay.

#include <filesystem>
#include <string>
#include <string_view>

#include "files/path_rules.hpp"
#include "files/records.hpp"
#include "support/fd.hpp"
#include "support/result.hpp"

namespace fernleaf::files {

// The whole text of the note at `absolute`. The open follows a final link;
// callers have already refused one. Failures: the os error text, "This is not
// a regular file.", "This note exceeds the 20 MiB limit.", "This note is not
// valid UTF-8 text.".
Result<std::string> text(const std::filesystem::path& absolute);

// `text` into a buffer that the caller reuses from note to note; the view
// points into `buffer`.
Result<std::string_view> text_in(const std::filesystem::path& absolute, std::string& buffer);

// `text_in` of a note already open, read from its start.
Result<std::string_view> text_in(const Fd& file, std::string& buffer);
// The same for a note that a walk has just listed (see read_listed_file).
Result<std::string_view> listed_text_in(const Fd& file, std::string& buffer);

// Opens the located note for reading, refusing a final link (one that took
// the note's place since the checks): "Symbolic-link notes are not
// supported.", or the os error text.
Result<Fd> open_note(const Location& place);

// The note at `relative` below `root`, with the revision of its bytes.
Result<Note> read(const std::filesystem::path& root, const std::string& relative);

}  // namespace fernleaf::files
