#include "files/note_text.hpp"

#include <cerrno>

#include "files/bounded_read.hpp"
#include "files/limits.hpp"
#include "files/revision.hpp"
#include "support/utf8.hpp"

namespace fernleaf::files {
namespace {

Result<std::string_view> checked_text(Result<size_t> size, const std::string& buffer) {
  if (!size) return size.failure();
  if (*size > kNoteLimit) return fail(ErrorCode::TooLarge, "This note exceeds the 20 MiB limit.");
  const std::string_view bytes(buffer.data(), *size);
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

Result<std::string> text(const std::filesystem::path& absolute) {
  std::string buffer;
  auto bytes = text_in(absolute, buffer);
  if (!bytes) return bytes.failure();
  buffer.resize(bytes->size());
  return buffer;
}

Result<Fd> open_note(const Location& place) {
  auto file = open_for_reading(place.folder, place.name);
  if (!file && file.os_error() == ELOOP) return fail(ErrorCode::Unsupported, "Symbolic-link notes are not supported.");
  return file;
}

Result<Note> read(const std::filesystem::path& root, const std::string& relative) {
  auto place = locate(root, relative, Existing::Required);
  if (!place) return place.failure();
  auto file = open_note(*place);
  if (!file) return file.failure();
  std::string buffer;
  auto content = text_in(*file, buffer);
  if (!content) return content.failure();
  buffer.resize(content->size());
  std::string digest = revision(buffer);
  return Note{relative, std::move(buffer), std::move(digest)};
}

}  // namespace fernleaf::files
