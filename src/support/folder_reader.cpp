/*
 * Wraps a DIR stream opened on a folder descriptor and yields its entries one at a time. It can
 * also stat each entry relative to that same folder without following links.
 */
#include "support/folder_reader.hpp"

#include <fcntl.h>

#include <cerrno>
#include <string>
#include <utility>

#include "support/os_error.hpp"

namespace fernleaf::sys {

// If fdopendir fails, `folder` still owns the descriptor and closes it on return.
Result<FolderReader> FolderReader::open(Fd folder) {
  DIR* stream = ::fdopendir(folder.get());
  if (stream == nullptr) return os_failure(errno);
  // The stream owns the descriptor from here on.
  folder.release();
  return FolderReader(stream);
}

FolderReader::FolderReader(FolderReader&& other) noexcept : stream_(std::exchange(other.stream_, nullptr)) {}

FolderReader::~FolderReader() {
  if (stream_ != nullptr) ::closedir(stream_);
}

Result<std::optional<FolderReader::Entry>> FolderReader::next() {
  for (;;) {
    // readdir returns null both at the end and on error, so errno is cleared first to tell the two
    // apart.
    errno = 0;
    const dirent* entry = ::readdir(stream_);
    if (entry == nullptr) {
      if (errno != 0) return os_failure(errno);
      return std::optional<Entry>();
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    return std::optional<Entry>(Entry{name, entry->d_type});
  }
}

Result<struct stat> FolderReader::stat_entry(std::string_view name) const {
  struct stat info {};
  // d_name is NUL-terminated already; a view of it passes the same bytes.
  const std::string owned(name);
  if (::fstatat(::dirfd(stream_), owned.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return os_failure(errno);
  return info;
}

}  // namespace fernleaf::sys
