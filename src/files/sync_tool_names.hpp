#pragma once
// Names that file-sync tools give the files they leave in a notes folder:
// the conflict copies they make when two machines changed one file, and the
// temporary files they write a new version into before renaming it over the
// note. Recognised by name alone, the way the tools spell them:
//
//   Syncthing         NAME.sync-conflict-YYYYMMDD-HHMMSS-DEVICE.EXT
//   Nextcloud/ownCloud NAME (conflicted copy YYYY-MM-DD HHMMSS).EXT
//   Dropbox           NAME (Jane's conflicted copy YYYY-MM-DD).EXT, and with
//                     " (N)" after the date when that name was taken already
//   Syncthing's temporary files  .syncthing.NAME.tmp and ~syncthing~NAME.tmp

#include <optional>
#include <string>
#include <string_view>

namespace fernleaf::files {

struct ConflictName {
  std::string original;  // the name of the file it is a copy of
  std::string date;      // the day the copy was made, "YYYY-MM-DD"

  bool operator==(const ConflictName&) const = default;
};

// What a file name says about being a conflict copy, if it is one.
std::optional<ConflictName> conflict_copy_name(std::string_view name);

// True for a temporary file a sync tool is writing a new version into.
bool sync_temp_file_name(std::string_view name);

}  // namespace fernleaf::files
