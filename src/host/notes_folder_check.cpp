#include "host/notes_folder_check.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include "support/canonical_path.hpp"
#include "support/path_text.hpp"
#include "support/system_calls.hpp"
#include "support/utf8.hpp"

namespace fernleaf {

Result<std::filesystem::path> checked_notes_folder(const std::string& path) {
  auto canonical = canonical_path(path);
  if (!canonical) return lead_in("Could not open notes folder: ", canonical.failure());
  auto info = sys::stat(*canonical);
  if (!info || !S_ISDIR(info->st_mode)) return fail(ErrorCode::NotFound, "Choose a folder.");
  // Folders are known by their path as text; one that does not survive the
  // conversion could not be found again after a restart.
  if (!is_valid_utf8(canonical->native())) {
    return fail(ErrorCode::InvalidName, "Fernleaf cannot open a folder whose path is not valid text: " + path_text(*canonical) + ".");
  }
  // Readable, or refused now rather than at the first listing.
  if (auto readable = sys::open(*canonical, O_RDONLY | O_DIRECTORY); !readable) {
    return lead_in("Could not read folder: ", readable.failure());
  }
  return canonical;
}

}  // namespace fernleaf
