#pragma once
// An existing file or folder of the notes folder, found by the path rules and
// looked at once: where it is (its folder held open) and which file it is, so
// that a later step can tell whether the name still holds the same file.

#include <filesystem>
#include <string>

#include "files/file_kinds.hpp"
#include "files/path_rules.hpp"
#include "files/records.hpp"
#include "support/result.hpp"
#include "support/system_calls.hpp"

namespace fernleaf::files {

// The path rules' messages for a folder.
inline constexpr Wording kFolderWording{"Use a relative folder path inside your notes folder.",
                                        "Symbolic-link folders are not supported."};

// The messages of the path rules for a file of this kind (a note's, or a PDF's or image's).
const Wording& wording_for(FileKind kind);

struct Placed {
  Location place;
  sys::FileIdentity identity;
  FileKind kind = FileKind::Other;
};

// A note, PDF or image that exists. Failures: "Choose a note, PDF or image."
// for any other name, the path rules' messages, "This is not a regular
// file." for a folder (or anything else) of such a name.
Result<Placed> place_file(const std::filesystem::path& root, const std::string& relative);

// A folder that exists below the root. Failures: the path rules' messages
// (kFolderWording), "This is not a folder." for anything else of that name.
Result<Placed> place_folder(const std::filesystem::path& root, const std::string& relative);

// Whether the placed note still holds bytes of `revision`, read through the
// very file that was placed (false when the name now holds another file).
// Failures: those of reading a note.
Result<bool> has_revision(const Placed& note, const std::string& revision);

// Where a new file or folder is to go: `relative` passes the name rules of a
// new note ("Choose a valid cross-platform filename.") and the path rules
// with `words`; its folder must exist.
Result<Location> place_new(const std::filesystem::path& root, const std::string& relative, const Wording& words);

// The listing entry of the file at a located name, `relative` its path:
// its modified time looked at now, as a listing would.
Entry entry_at(const Location& place, const std::string& relative);

// The absolute place of a located name: its folder's path joined with its name.
std::filesystem::path absolute_place(const Location& place);

}  // namespace fernleaf::files
