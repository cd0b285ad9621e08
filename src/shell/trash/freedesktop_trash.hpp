#pragma once
// The desktop's trash on Linux, after the freedesktop.org trash
// specification: GIO's g_file_trash moves a file or folder into the trash
// that serves its file system (the home trash under the user's data folder,
// or a ".Trash-<uid>" at the top of another drive) and writes the record of
// where it came from; this class finds it there again by what it is (device
// and inode), and reads those records to put it back.

#include "files/trash_port.hpp"

namespace fernleaf {

class FreedesktopTrash : public files::TrashPort {
 public:
  Result<std::string> trash(const std::filesystem::path& absolute, const sys::FileIdentity& identity) override;
  Result<files::TrashedItem> find(const std::filesystem::path& absolute, std::string_view name) override;
  Result<void> forget(const files::TrashedItem& item) override;
};

}  // namespace fernleaf
