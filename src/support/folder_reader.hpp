#pragma once
// A folder's entries, read through a descriptor of the folder (readdir(3)):
// the one folder-reading wrapper of the system-call layer, shared by the
// listing's walk and the folder watcher. Errors come back as Failures with the
// "… (os error N)" text; nobody else reads errno.

#include <dirent.h>
#include <sys/stat.h>

#include <optional>
#include <string_view>

#include "support/fd.hpp"
#include "support/result.hpp"

namespace fernleaf::sys {

class FolderReader {
 public:
  struct Entry {
    std::string_view name;  // valid until the next call of `next`
    unsigned char type;     // DT_DIR, DT_REG, ...; DT_UNKNOWN where the file system does not say
  };

  // Takes the folder's descriptor over.
  static Result<FolderReader> open(Fd folder);

  FolderReader(FolderReader&& other) noexcept;
  FolderReader& operator=(FolderReader&&) = delete;
  FolderReader(const FolderReader&) = delete;
  ~FolderReader();

  // The next entry other than "." and ".."; none at the end.
  Result<std::optional<Entry>> next();

  // lstat of an entry, relative to the folder (fstatat(2) without following a link).
  Result<struct stat> stat_entry(std::string_view name) const;

 private:
  explicit FolderReader(DIR* stream) : stream_(stream) {}
  DIR* stream_;
};

}  // namespace fernleaf::sys
