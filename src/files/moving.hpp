#pragma once
// Renaming and moving inside the notes folder: a note, PDF or image, or a
// folder with everything in it. A move never replaces anything (an existing
// name is refused), never leaves the file system it started on, and the new
// name passes the rules a new note's name passes. A note's kind stays: a note
// keeps a Markdown ending, a PDF or image its type.

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "files/records.hpp"
#include "support/result.hpp"

namespace fernleaf::files {

// What moved: the old and new relative paths (as the request spelled them),
// and for a file its listing entry at the new path, so that the page updates
// its listing without listing again.
struct Moved {
  std::string from;
  std::string path;
  std::optional<Entry> entry;
  // Where it was and where it is, absolute, for the record of own writes.
  std::filesystem::path old_place;
  std::filesystem::path new_place;
};

// Moves the note, PDF or image at `from` to `to`. With `revision` (the one
// the page holds for an open note), refused with "CONFLICT: …" when the
// note's bytes changed since; without, whatever bytes are there move.
Result<Moved> move_file(const std::filesystem::path& root, const std::string& from, const std::string& to,
                        const std::optional<std::string>& revision);

// Moves the folder at `from`, with everything in it, to `to`; never into
// itself or one of its own folders.
Result<Moved> move_folder(const std::filesystem::path& root, const std::string& from, const std::string& to);

// {"from", "path", "entry"} (entry null for a folder).
nlohmann::ordered_json to_json(const Moved& moved);

}  // namespace fernleaf::files
