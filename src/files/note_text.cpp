#include "files/note_text.hpp"

#include "files/bounded_read.hpp"
#include "files/limits.hpp"
#include "files/path_rules.hpp"
#include "files/revision.hpp"
#include "support/utf8.hpp"

namespace fernleaf::files {

Result<std::string_view> text_in(const std::filesystem::path& absolute, std::string& buffer) {
  auto size = read_bounded(absolute, kNoteLimit, buffer);
  if (!size) return size.failure();
  if (*size > kNoteLimit) return fail("This note exceeds the 20 MiB limit.");
  const std::string_view bytes(buffer.data(), *size);
  if (!is_valid_utf8(bytes)) return fail("This note is not valid UTF-8 text.");
  return bytes;
}

Result<std::string> text(const std::filesystem::path& absolute) {
  std::string buffer;
  auto bytes = text_in(absolute, buffer);
  if (!bytes) return bytes.failure();
  buffer.resize(bytes->size());
  return buffer;
}

Result<Note> read(const std::filesystem::path& root, const std::string& relative) {
  auto full = resolve(root, relative, Existing::Required);
  if (!full) return full.failure();
  auto content = text(*full);
  if (!content) return content.failure();
  std::string digest = revision(*content);
  return Note{relative, std::move(*content), std::move(digest)};
}

}  // namespace fernleaf::files
