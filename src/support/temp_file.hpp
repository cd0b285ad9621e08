#pragma once
// The one way Fernleaf writes a file: a fresh ".tmpXXXXXX" file (mode 0600)
// in the target's own folder, written, flushed to the device and then moved
// into place in one step, so a reader sees the old file or the new one and
// never a partial one. The folder is held open, and every name is used
// relative to it: renaming or swapping the folder meanwhile cannot send the
// move, or the clean-up, anywhere else. A TempFile that is not persisted is
// removed when it is destroyed (by its name in that folder, and only while the
// name still holds this very file), so no failure leaves it behind; the temp
// journal covers a process that is killed in between.

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "support/fd.hpp"
#include "support/result.hpp"
#include "support/temp_journal.hpp"

namespace fernleaf {

// True for the name a temporary file of a write gets: ".tmp" and six letters or digits.
bool is_temp_file_name(std::string_view name);
// A fresh name of that form, for a file that needs a name of its own for a
// moment (the watcher passes over such names too).
std::string fresh_temp_name();

class TempFile {
 public:
  // Creates ".tmp" + 6 random letters/digits in the open `folder`,
  // exclusively, 0600. `folder_path` names the folder in messages and in the
  // journal. Failure: "<os error> at path \"<temporary path>\"".
  static Result<TempFile> create_in(Fd folder, const std::filesystem::path& folder_path);
  // The same for a folder given by path (following links).
  static Result<TempFile> create_in(const std::filesystem::path& folder);

  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&&) = delete;
  TempFile(const TempFile&) = delete;
  ~TempFile();

  const std::filesystem::path& path() const { return path_; }
  const std::string& name() const { return name_; }

  // Failure: "<os error> at path \"<temporary path>\"".
  Result<void> write_all(std::string_view bytes);
  // Failure: the os error text.
  Result<void> set_mode(mode_t mode);
  // fsync(2): data and metadata reach the device before the move. Failure: the os error text.
  Result<void> sync();

  // rename(2) over `target` (a name in the same folder), atomic within one
  // file system, then the folder is flushed so the new name survives a crash.
  // Failure: the os error text; the temporary file is removed.
  Result<void> persist(std::string_view target);
  // Moves to `target` only if nothing of that name exists: renameat2 with
  // RENAME_NOREPLACE, or link(2) then unlink(2) where the file system lacks it.
  // Failure: the os error text; the temporary file is removed.
  Result<void> persist_noclobber(std::string_view target);

  // Replaces `target` only when the file it replaces is one the caller
  // accepts. renameat2(RENAME_EXCHANGE) swaps the two names in one step;
  // `accept` then looks at the displaced file (now under the temporary name),
  // with nothing able to change what the move replaced. Accepted: the
  // displaced file is removed and the folder flushed. Refused: the names are
  // swapped back and false is returned. On a file system that cannot exchange,
  // `accept` looks at the target just before a plain rename instead.
  // Failure: the os error text.
  Result<bool> replace_if(std::string_view target, const std::function<bool(const struct stat&)>& accept);

 private:
  TempFile(Fd folder, Fd file, std::string name, std::filesystem::path path, const struct stat& identity,
           TempJournalEntry journal);
  // The temporary name now holds something else, or nothing: stop owning it.
  void settle();
  void discard();
  void flush_folder();

  Fd folder_;
  Fd file_;
  std::string name_;
  std::filesystem::path path_;
  struct stat identity_ {};
  TempJournalEntry journal_;
  bool settled_ = false;
};

// create_in + write_all + sync + persist: replaces `target` atomically.
// A failure of the final move reads "failed to persist temporary file: <os error>".
Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace fernleaf
