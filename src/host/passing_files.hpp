#pragma once
// Files that only ever hold a write on its way to a note: this app's own
// temporary files, and those a sync tool writes a new version into before it
// renames it over the note. Their notices say nothing the page needs: the
// rename at the end of the write names the note itself.

#include <filesystem>

#include "files/sync_tool_names.hpp"
#include "support/temp_file.hpp"

namespace fernleaf {

inline bool passing_file(const std::filesystem::path& path) {
  const std::filesystem::path name = path.filename();
  return is_temp_file_name(name.native()) || files::sync_temp_file_name(name.native());
}

}  // namespace fernleaf
