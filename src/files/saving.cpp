#include "files/saving.hpp"

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "files/limits.hpp"
#include "files/name_rules.hpp"
#include "files/note_text.hpp"
#include "files/path_rules.hpp"
#include "files/revision.hpp"
#include "support/system_calls.hpp"
#include "support/temp_file.hpp"

namespace fernleaf::files {
namespace {

constexpr const char* kTooLarge = "This note exceeds the 20 MiB limit.";
constexpr const char* kChangedOnDisk =
    "CONFLICT: This note changed on disk. Reload it or save your draft as a copy.";
constexpr const char* kChangedWhileSaving = "CONFLICT: This note changed while saving.";

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The note as the last look saw it, held open so that later looks are at
// the same file, wherever its name has gone.
struct LastLook {
  Fd file;
  struct stat info {};
  std::string text;
};

// True while `look`'s file is unchanged: same size and modification time,
// and the same bytes (a write within one clock tick of the look keeps the
// time, so only the bytes tell). The change time is no help: the move
// itself sets it.
bool unchanged(const LastLook& look, std::string& buffer) {
  auto now = sys::fstat(look.file);
  if (!now || now->st_size != look.info.st_size || !same_time(now->st_mtim, look.info.st_mtim)) return false;
  auto text = text_in(look.file, buffer);
  return text && *text == look.text;
}

// A writer that rewrites a file in place empties it first and writes after:
// a file changed this recently, or an empty one, may be between the two, and
// the writer's bytes may still be coming into the file the move displaced.
constexpr auto kRecentChange = std::chrono::milliseconds(20);

bool changed_lately(const struct stat& info) {
  using namespace std::chrono;
  const auto modified = system_clock::time_point(duration_cast<system_clock::duration>(
      seconds(info.st_mtim.tv_sec) + nanoseconds(info.st_mtim.tv_nsec)));
  return system_clock::now() - modified < kRecentChange;
}

// `unchanged`, and for a file that may be in the middle of an in-place
// rewrite, still unchanged after a settle.
bool unchanged_and_settled(const LastLook& look, std::string& buffer) {
  if (!unchanged(look, buffer)) return false;
  if (look.info.st_size != 0 && !changed_lately(look.info)) return true;
  std::this_thread::sleep_for(kInPlaceRewriteSettle);
  return unchanged(look, buffer);
}

}  // namespace

Result<Note> save(const std::filesystem::path& root, const std::string& relative,
                  const std::string& content, const std::string& expected_revision) {
  // The size test comes before any path test.
  if (content.size() > kNoteLimit) return fail(ErrorCode::TooLarge, kTooLarge);
  auto place = FERNLEAF_TRY_VALUE(locate(root, relative, Existing::Required));

  std::string buffer;
  mode_t mode = 0;
  {
    const Fd file = FERNLEAF_TRY_VALUE(open_note(place));
    const std::string_view before = FERNLEAF_TRY_VALUE(text_in(file, buffer));
    if (revision(before) != expected_revision) return fail(ErrorCode::Conflict, kChangedOnDisk);
    // The note's own metadata, of the file just read.
    mode = FERNLEAF_TRY_VALUE(sys::fstat(file)).st_mode;
  }
  // Only a note that nobody may write is refused; anything else is left to
  // the folder's permissions when the file is moved.
  if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return fail(ErrorCode::Permission, "This note is read-only.");

  Fd folder = FERNLEAF_TRY_VALUE(sys::duplicate(place.folder));
  auto temp = FERNLEAF_TRY_VALUE(TempFile::create_in(std::move(folder), place.folder_path));
  FERNLEAF_TRY(temp.write_all(content));
  FERNLEAF_TRY(temp.set_mode(mode & 07777));
  FERNLEAF_TRY(temp.sync());

  // The last look before the move, with the note held open from here on.
  LastLook look;
  {
    Fd file = FERNLEAF_TRY_VALUE(open_note(place));
    const std::string_view now = FERNLEAF_TRY_VALUE(text_in(file, buffer));
    if (revision(now) != expected_revision) return fail(ErrorCode::Conflict, kChangedWhileSaving);
    const struct stat seen = FERNLEAF_TRY_VALUE(sys::fstat(file));
    look = LastLook{std::move(file), seen, std::string(now)};
  }
  // A file that already took the note's name is refused before anything moves.
  auto named = sys::stat_at(place.folder, place.name, sys::Follow::NoLinks);
  if (!named || !sys::same_file(*named, look.info)) return fail(ErrorCode::Conflict, kChangedWhileSaving);

  // The move displaces whatever holds the name at that instant; it is
  // accepted only when that is the file of the last look, unchanged since
  // (and settled, when it may be half rewritten). Another program's write
  // that came in between is then never replaced unnoticed: the move is
  // undone and the save refused.
  auto replaced = temp.replace_if(place.name, [&](const struct stat& displaced) {
    return sys::same_file(displaced, look.info) && unchanged_and_settled(look, buffer);
  });
  if (!replaced) return lead_in("Could not save note: ", replaced.failure());
  if (!*replaced) return fail(ErrorCode::Conflict, kChangedWhileSaving);
  return Note{relative, content, revision(content)};
}

Result<Note> create(const std::filesystem::path& root, const std::string& relative,
                    const std::string& content) {
  if (content.size() > kNoteLimit) return fail(ErrorCode::TooLarge, kTooLarge);
  if (!portable_relative(relative)) return fail(ErrorCode::InvalidName, kNotPortable);
  auto place = FERNLEAF_TRY_VALUE(locate(root, relative, Existing::New));

  auto temp = FERNLEAF_TRY_VALUE(TempFile::create_in(std::move(place.folder), place.folder_path));
  FERNLEAF_TRY(temp.write_all(content));
  FERNLEAF_TRY(temp.sync());
  auto moved = temp.persist_noclobber(place.name);
  if (!moved)
 return lead_in("Cannot create note (the name may already exist): ", moved.failure());
  return Note{relative, content, revision(content)};
}

}  // namespace fernleaf::files
