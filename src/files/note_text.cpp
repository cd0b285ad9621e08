/*
 * Reads a note's bytes into a caller-owned buffer through one of three bounded readers, then
 * checked_text applies the shared checks (at most kNoteLimit bytes, strict UTF-8) and returns a
 * view of the first `size` bytes. text and read trim the buffer to that view and keep it; read
 * first locates and opens the note and derives the revision from those bytes.
 */
#include "files/note_text.hpp"

#include <cerrno>

#include "files/bounded_read.hpp"
#include "files/limits.hpp"
#include "files/revision.hpp"
#include "support/utf8.hpp"

namespace fernleaf::files {
namespace {

Result<std::string_view> checked_text(Result<size_t> read, const std::string& buffer) {
  const size_t size = FERNLEAF_TRY_VALUE(std::move(read));
  // The size is tested before the UTF-8 scan, so an oversized note is never scanned.
  if (size > kNoteLimit) return fail(ErrorCode::TooLarge, "This note exceeds the 20 MiB limit.");
  const std::string_view bytes(buffer.data(), size);
  if (!is_valid_utf8(bytes)) return fail(ErrorCode::NotText, "This note is not valid UTF-8 text.");
  return bytes;
}

}  // namespace

Result<std::string_view> text_in(const std::filesystem::path& absolute, std::string& buffer) {
  auto size = read_bounded(absolute, kNoteLimit, buffer);
  return checked_text(std::move(size), buffer);
}

Result<std::string_view> text_in(const Fd& file, std::string& buffer) {
  auto size = read_bounded(file, kNoteLimit, buffer);
  return checked_text(std::move(size), buffer);
}

Result<std::string_view> listed_text_in(const Fd& file, std::string& buffer) {
  auto size = read_listed_file(file, kNoteLimit, buffer);
  return checked_text(std::move(size), buffer);
}

Result<std::string> text(const std::filesystem::path& absolute) {
  std::string buffer;
  // The buffer may hold more than the text, so it is cut to the view's length before being
  // returned.
  buffer.resize(FERNLEAF_TRY_VALUE(text_in(absolute, buffer)).size());
  return buffer;
}

Result<Fd> open_note(const Location& place) {
  auto file = open_for_reading(place.folder, place.name);
  // ELOOP gets its own message as a link in the note's place; any other failure passes through
  // unchanged.
  if (!file && file.os_error() == ELOOP) return fail(ErrorCode::Unsupported, "Symbolic-link notes are not supported.");
  return file;
}

Result<Note> read(const std::filesystem::path& root, const std::string& relative) {
  const Location place = FERNLEAF_TRY_VALUE(locate(root, relative, Existing::Required));
  const Fd file = FERNLEAF_TRY_VALUE(open_note(place));
  std::string buffer;
  buffer.resize(FERNLEAF_TRY_VALUE(text_in(file, buffer)).size());
  std::string digest = revision(buffer);
  return Note{relative, std::move(buffer), std::move(digest)};
}

}  // namespace fernleaf::files
