#include "files/saving.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "files/limits.hpp"
#include "files/name_rules.hpp"
#include "files/note_text.hpp"
#include "files/path_rules.hpp"
#include "files/revision.hpp"
#include "support/os_error.hpp"
#include "support/temp_file.hpp"

namespace fernleaf::files {
namespace {

constexpr const char* kTooLarge = "This note exceeds the 20 MiB limit.";

}  // namespace

Result<Note> save(const std::filesystem::path& root, const std::string& relative,
                  const std::string& content, const std::string& expected_revision) {
  // The size test comes before any path test.
  if (content.size() > kNoteLimit) return fail(kTooLarge);
  auto full = resolve(root, relative, Existing::Required);
  if (!full) return full.failure();

  auto before = text(*full);
  if (!before) return before.failure();
  if (revision(*before) != expected_revision)
    return fail("CONFLICT: This note changed on disk. Reload it or save your draft as a copy.");

  struct stat info;
  if (::stat(full->c_str(), &info) != 0) return os_failure(errno);
  // Only a note that nobody may write is refused; anything else is left to
  // the folder's permissions when the file is moved.
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return fail("This note is read-only.");

  auto file = TempFile::create_in(holding_folder(root, relative));
  if (!file) return file.failure();
  FERNLEAF_TRY(file->write_all(content));
  FERNLEAF_TRY(file->set_mode(info.st_mode & 07777));
  FERNLEAF_TRY(file->sync());

  // A second look just before the move narrows the window in which another
  // program's change could be replaced unnoticed.
  auto now = text(*full);
  if (!now) return now.failure();
  if (revision(*now) != expected_revision) return fail("CONFLICT: This note changed while saving.");

  auto moved = file->persist(*full);
  if (!moved) return fail("Could not save note: " + moved.error());
  return Note{relative, content, revision(content)};
}

Result<Note> create(const std::filesystem::path& root, const std::string& relative,
                    const std::string& content) {
  if (content.size() > kNoteLimit) return fail(kTooLarge);
  if (!portable_relative(relative)) return fail("Choose a valid cross-platform filename.");
  auto full = resolve(root, relative, Existing::New);
  if (!full) return full.failure();

  auto file = TempFile::create_in(holding_folder(root, relative));
  if (!file) return file.failure();
  FERNLEAF_TRY(file->write_all(content));
  FERNLEAF_TRY(file->sync());
  auto moved = file->persist_noclobber(*full);
  if (!moved) return fail("Cannot create note (the name may already exist): " + moved.error());
  return Note{relative, content, revision(content)};
}

}  // namespace fernleaf::files
