#pragma once
// Reading several notes in one command. The task list reads every note of a
// folder; a round trip per note would cost more than the reading itself.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "files/records.hpp"
#include "support/result.hpp"

namespace fernleaf::files {

// The most paths one call may name; the interface sends longer lists in parts.
inline constexpr size_t kReadManyLimit = 500;

// One answer per requested path, in order: the note exactly as `read` gives
// it, or the message `read` fails with.
struct NoteReads {
  std::vector<Result<Note>> reads;
};

// The `paths` argument: an array of strings, at most kReadManyLimit of them.
Result<std::vector<std::string>> note_paths_arg(std::string_view command, const nlohmann::json& args);

// Reads each note in turn, as `read` does; one note's failure does not stop
// the others, so the call itself never fails.
Result<NoteReads> read_many(const std::filesystem::path& root, const std::vector<std::string>& paths);

// An array with {"note": Note} or {"error": message} for each path.
nlohmann::ordered_json to_json(const NoteReads& reads);

}  // namespace fernleaf::files
