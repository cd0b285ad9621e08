/*
 * Finds existing notes, assets and folders, and places for new ones, under the path rules.
 * placed() locates the name with its folder held open and records the file's identity at that
 * moment. Later, has_revision reopens the note through that same place and compares identities, so
 * a name that now holds another file reads as false rather than as that file's text. place_file
 * and place_folder add the kind checks: a regular file, or a folder looked at without following
 * links.
 */
#include "files/entry_place.hpp"

#include "files/assets.hpp"
#include "files/name_rules.hpp"
#include "files/note_text.hpp"
#include "files/revision.hpp"
#include "support/file_time.hpp"

namespace fernleaf::files {
namespace {

// Fails when the name does not exist (Existing::Required); the identity is looked up relative to
// the held folder.
Result<Placed> placed(const std::filesystem::path& root, const std::string& relative, FileKind kind,
                      const Wording& words) {
  auto place = locate_entry(root, relative, Existing::Required, words);
  if (!place) return place.failure();
  auto identity = sys::identity_at(place->folder, place->name);
  if (!identity) return lead_in("Cannot access " + relative + ": ", identity.failure());
  return Placed{std::move(*place), *identity, kind};
}

}  // namespace

const Wording& wording_for(FileKind kind) { return kind == FileKind::Note ? kNoteWording : kAssetWording; }

Result<Placed> place_file(const std::filesystem::path& root, const std::string& relative) {
  const FileKind kind = kind_of(relative);
  if (kind == FileKind::Other) return fail(ErrorCode::Unsupported, "Choose a note, PDF or image.");
  auto found = placed(root, relative, kind, wording_for(kind));
  if (!found) return found;
  // A folder whose name looks like a note, such as "a.md", is refused here.
  if (!found->identity.regular) return fail(ErrorCode::Unsupported, "This is not a regular file.");
  return found;
}

Result<Placed> place_folder(const std::filesystem::path& root, const std::string& relative) {
  auto found = placed(root, relative, FileKind::Other, kFolderWording);
  if (!found) return found;
  auto info = sys::stat_at(found->place.folder, found->place.name, sys::Follow::NoLinks);
  if (!info) return lead_in("Cannot access " + relative + ": ", info.failure());
  if (!S_ISDIR(info->st_mode)) return fail(ErrorCode::Unsupported, "This is not a folder.");
  return found;
}

Result<bool> has_revision(const Placed& note, const std::string& expected) {
  auto file = open_note(note.place);
  if (!file) return file.failure();
  std::string buffer;
  auto text = text_in(*file, buffer);
  if (!text) return text.failure();
  auto held = sys::identity(*file);
  // If the identity cannot be read, the answer is false rather than a failure, and the revision is
  // compared only when the file is still the one placed.
  return held && held->same_file_as(note.identity) && revision(*text) == expected;
}

Result<Location> place_new(const std::filesystem::path& root, const std::string& relative, const Wording& words) {
  if (!portable_relative(relative)) return fail(ErrorCode::InvalidName, kNotPortable);
  return locate_entry(root, relative, Existing::New, words);
}

Entry entry_at(const Location& place, const std::string& relative) {
  auto info = sys::stat_at(place.folder, place.name, sys::Follow::NoLinks);
  // If stat fails, the modified time becomes 0 instead of failing the entry.
  return Entry{relative, place.name, info ? milliseconds_since_1970(info->st_mtim) : 0, std::nullopt};
}

std::filesystem::path absolute_place(const Location& place) { return place.folder_path / place.name; }

}  // namespace fernleaf::files
