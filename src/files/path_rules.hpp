#pragma once
// How a relative path from the interface is checked and joined to the notes
// folder. The root is canonical (the registry canonicalises it), so
// containment is a component-by-component prefix test of canonical paths.

#include <filesystem>
#include <string>
#include <string_view>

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

}  // namespace fernleaf::files
