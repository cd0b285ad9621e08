#pragma once
// The one way Fernleaf writes a file: a fresh ".tmpXXXXXX" file (mode 0600)
// in the target's own folder, written, flushed to the device and then moved
// into place in one step, so a reader sees the old file or the new one and
// never a partial one. A TempFile that is not persisted is removed when it is
// destroyed, so no failure leaves a temporary file behind.

#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "support/result.hpp"

namespace fernleaf {

class TempFile {
 public:
  // Creates ".tmp" + 6 random letters/digits in `folder`, exclusively, 0600.
  // Failure: "<os error> at path \"<temporary path>\"".
  static Result<TempFile> create_in(const std::filesystem::path& folder);

  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&&) = delete;
  TempFile(const TempFile&) = delete;
  ~TempFile();

  const std::filesystem::path& path() const { return path_; }

  // Failure: "<os error> at path \"<temporary path>\"".
  Result<void> write_all(std::string_view bytes);
  // Failure: the os error text.
  Result<void> set_mode(mode_t mode);
  // fsync(2): data and metadata reach the device before the move. Failure: the os error text.
  Result<void> sync();

  // rename(2) over `target`, atomic within one file system. Failure: the os
  // error text; the temporary file is removed.
  Result<void> persist(const std::filesystem::path& target);
  // Moves to `target` only if nothing of that name exists: renameat2 with
  // RENAME_NOREPLACE, or link(2) then unlink(2) where the file system lacks it.
  // Failure: the os error text; the temporary file is removed.
  Result<void> persist_noclobber(const std::filesystem::path& target);

 private:
  TempFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
  void discard();

  std::filesystem::path path_;
  int fd_ = -1;
  bool persisted_ = false;
};

// create_in + write_all + sync + persist: replaces `target` atomically.
// A failure of the final move reads "failed to persist temporary file: <os error>".
Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace fernleaf
