/*
 * Checks reading one note from a notes folder. read returns the stored bytes untouched, the path
 * exactly as passed and the revision of those bytes. It refuses content that is not strict UTF-8,
 * anything that is not a regular file, files over the 20 MiB limit and missing names, with one
 * fixed message for each cause. text and text_in are lower-level readers that take a full path and
 * report the bare OS error, and text_in fills a buffer the caller may reuse across calls.
 */
#include "files/note_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "files/revision.hpp"
#include "temp_folder.hpp"

namespace fernleaf::files {
namespace {

// 20 MiB is the note size limit: a file of exactly this many bytes is accepted, and one byte more
// is refused.
constexpr size_t kLimit = 20 * 1024 * 1024;

TEST(ReadNote, ReturnsTheBytesAsStoredWithTheirRevision) {
  TempFolder root;
  // Each case is content a normalising reader might alter: empty text, a leading BOM, CRLF and
  // lone CR endings, no trailing newline, and an embedded NUL, which needs the explicit length 8
  // so the std::string constructor does not stop at it.
  const std::string cases[] = {
      "",           "\xEF\xBB\xBF# Title\n", "crlf\r\nlines\r\n",
      "lone\rcr\r", "no final newline",      std::string("nul\0byte", 8),
  };
  for (const auto& content : cases) {
    SCOPED_TRACE(content);
    // The same file is rewritten for each case, so each read sees only that case's bytes.
    root.write("Note.md", content);
    auto note = read(root.path(), "Note.md");
    ASSERT_TRUE(note.ok()) << note.error();
    EXPECT_EQ(note->path, "Note.md");
    EXPECT_EQ(note->content, content);
    EXPECT_EQ(note->revision, revision(content));
  }
}

TEST(ReadNote, EchoesThePathAsSent) {
  TempFolder root;
  root.write("a/b.md", "text");
  // Neither spelling is cleaned up: the answer carries the path as the caller sent it, not a
  // normalised form.
  for (const char* relative : {"a/./b.md", "a//b.md"}) {
    auto note = read(root.path(), relative);
    ASSERT_TRUE(note.ok()) << note.error();
    EXPECT_EQ(note->path, relative);
  }
}

TEST(ReadNote, RefusesWhatIsNotAStrictUtf8RegularFileWithinTheLimit) {
  TempFolder root;
  // One file has a lone lead byte with no continuation, and the other ends in the middle of a
  // multi-byte sequence; both must give the same UTF-8 message.
  root.write("latin1.md", "caf\xE9");
  root.write("cut.md", "euro \xE2\x82");
  root.folder("Archive.md");
  root.fifo("pipe.md");  // must not wait for a writer
  // It is one byte over the limit and written as zeros, so the refusal comes from the size and not
  // from the encoding.
  root.write_zeros("over.md", kLimit + 1);
  // Each file fails for one reason only; the missing Gone.md shows that an access error names the
  // path and then appends the OS error text.
  struct Case {
    const char* relative;
    const char* error;
  } cases[] = {
      {"latin1.md", "This note is not valid UTF-8 text."},
      {"cut.md", "This note is not valid UTF-8 text."},
      {"Archive.md", "This is not a regular file."},
      {"pipe.md", "This is not a regular file."},
      {"over.md", "This note exceeds the 20 MiB limit."},
      {"Gone.md", "Cannot access Gone.md: No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relative);
    auto note = read(root.path(), c.relative);
    ASSERT_FALSE(note.ok());
    EXPECT_EQ(note.error(), c.error);
  }
}

TEST(ReadNote, AcceptsANoteOfExactlyTheLimit) {
  TempFolder root;
  root.write_zeros("full.md", kLimit);
  auto note = read(root.path(), "full.md");
  ASSERT_TRUE(note.ok()) << note.error();
  EXPECT_EQ(note->content.size(), kLimit);
}

// text takes a full path rather than a root and a relative name, and its error is the OS message
// alone, without the "Cannot access <path>:" prefix that read adds.
TEST(NoteText, ReportsTheOsErrorOfTheOpen) {
  TempFolder root;
  auto missing = text(root / "missing.md");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

TEST(NoteText, AReusedBufferDoesNotLeakAnEarlierLongerNote) {
  TempFolder root;
  root.write("long.md", "a much longer first note");
  root.write("short.md", "short");
  // After the first call the buffer still holds the longer note; the second result must be exactly
  // "short", so text_in has to replace the contents and not just overwrite a prefix.
  std::string buffer;
  ASSERT_TRUE(text_in(root / "long.md", buffer).ok());
  auto second = text_in(root / "short.md", buffer);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(*second, "short");
}

}  // namespace
}  // namespace fernleaf::files
