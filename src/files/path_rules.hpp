#pragma once
// How a relative path from the interface is checked and joined to the notes
// folder. The root is canonical (the registry canonicalises it), so
// containment is a component-by-component prefix test of canonical paths.
// The checks decide the messages; `locate` then opens the note's folder from
// the root without following any link, so another program that swaps a
// folder for a link between the check and the use makes the use fail
// instead of leading it outside.

#include <filesystem>
#include <string>
#include <string_view>

#include "support/fd.hpp"
#include "support/result.hpp"

namespace fernleaf::files {

// Whether the note must already exist (read, save) or is about to be made (create).
enum class Existing { Required, New };

// Checks `relative` and returns root joined with it (not canonicalised).
// Failures: "Use a relative Markdown path inside your notes folder.",
// "Cannot access <relative>: <os error>", "This path points outside your notes
// folder.", the os error of the final-link test alone, "Symbolic-link notes are
// not supported.".
Result<std::filesystem::path> resolve(const std::filesystem::path& root,
                                      const std::string& relative, Existing existing);

// A checked file's place, held open: the folder that holds (or is to hold)
// it, opened from the root without following any link, and its name there.
struct Location {
  Fd folder;
  std::string name;
  // Root joined with the relative folder, for messages and the temp journal.
  std::filesystem::path folder_path;
};

// `resolve`, then the folder opened. Failures: those of `resolve`, or
// "Cannot access <relative>: <os error>" when the folder is no longer where
// the checks found it.
Result<Location> locate(const std::filesystem::path& root, const std::string& relative, Existing existing);

// The messages that name what a path is meant to lead to: the one for a path
// that is no ordinary relative path, and the one for a final symbolic link.
struct Wording {
  std::string_view not_relative;
  std::string_view link;
};

// The path rules' messages for a note.
inline constexpr Wording kNoteWording{"Use a relative Markdown path inside your notes folder.",
                                      "Symbolic-link notes are not supported."};

// `locate` for a file or folder of any kind, whose kind the caller checked:
// the same steps without the Markdown test, with `words` for the messages
// that name the kind.
Result<Location> locate_entry(const std::filesystem::path& root, const std::string& relative, Existing existing,
                              const Wording& words);

// Pieces shared with the asset reader, which applies the same rules with its
// own messages.

// Non-empty, no "\", and every component an ordinary name: no leading "/", no
// leading "." segment, no ".." anywhere. Repeated "/", inner "." segments and a
// trailing "/" are harmless.
bool ordinary_relative(std::string_view relative);

// root + "/" + relative, the relative text kept as it was sent.
std::filesystem::path join(const std::filesystem::path& root, std::string_view relative);

// The folder that holds (or is to hold) the file named by an ordinary relative path.
std::filesystem::path holding_folder(const std::filesystem::path& root, std::string_view relative);

// realpath(3); failure: "Cannot access <relative>: <os error>".
Result<std::filesystem::path> canonical_for(const std::filesystem::path& target,
                                            std::string_view relative);

// True when `canonical` is `root` or lies below it, compared by components.
bool lies_inside(const std::filesystem::path& root, const std::filesystem::path& canonical);

// Opens the folder of an existing file whose canonical path `canonical` lies
// inside `root` and whose final component is not a link (the caller checked
// both): the canonical folder, walked from the root with no link followed.
// Failure: "Cannot access <relative>: <os error>".
Result<Location> open_location(const std::filesystem::path& root, const std::filesystem::path& canonical,
                               std::string_view relative);

}  // namespace fernleaf::files
