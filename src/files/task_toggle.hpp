#pragma once
// Ticking or unticking one task: the read, the check that the note is still
// the one the task list was made from and still holds the task there, and
// the write of that one character, as one operation.

#include <cstdint>
#include <filesystem>
#include <string>

#include "files/records.hpp"
#include "support/result.hpp"

namespace fernleaf::files {

inline constexpr const char* kTaskNoteChanged = "This note changed. The task list has been refreshed; please try again.";
inline constexpr const char* kTaskMoved = "This task moved. Refresh the task list and try again.";

struct TaskMark {
  std::string path;      // the note, relative to the folder
  uint64_t offset = 0;   // of the box's state character, in UTF-16 units of the text as read
  bool checked = false;  // what the box showed: "x" or "X" when true, a space when false
  std::string revision;  // of the note the task was found in
};

// Writes "x" into an open box or a space into a done one, nothing else; the
// note keeps its line endings and byte-order mark. Fails with kTaskNoteChanged
// (conflict) when the note is no longer at `revision`, kTaskMoved (moved) when
// the box is not at `offset` with that state, or as saving does.
Result<Note> toggle_task(const std::filesystem::path& root, const TaskMark& task);

}  // namespace fernleaf::files
