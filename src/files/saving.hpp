#pragma once
// Writing notes. Both operations write the whole text to a temporary file in
// the note's own folder, flush it and move it into place in one step, so the
// note on disk is always the old text or the new one. After any failure the
// note is unchanged and no temporary file is left.

#include <chrono>
#include <filesystem>
#include <string>

#include "files/records.hpp"
#include "support/result.hpp"

namespace fernleaf::files {

// A note that may be in the middle of another program's in-place rewrite
// (emptied, or changed in the last moments) is looked at once more this long
// after the save's move: a writer's bytes that come within it are never lost.
// Far longer than the step from emptying a file to writing it takes.
inline constexpr auto kInPlaceRewriteSettle = std::chrono::milliseconds(10);

// Replaces the text of an existing note, refusing with a message that begins
// "CONFLICT:" when the note on disk no longer has `expected_revision`, checked
// before writing and again just before the move.
Result<Note> save(const std::filesystem::path& root, const std::string& relative,
                  const std::string& content, const std::string& expected_revision);

// Writes a new note (mode 0600) under a portable name in an existing folder;
// never replaces anything of that name.
Result<Note> create(const std::filesystem::path& root, const std::string& relative,
                    const std::string& content);

}  // namespace fernleaf::files
