/*
 * Tests save, which replaces a note only when the caller's revision matches the text on disk, and
 * create, which writes a new note without replacing anything. Both return the path, content and
 * revision written, and refuse with a fixed message whose check order the cases pin: size first,
 * then name, then path. Each test also confirms that no file whose name starts with ".tmp" is left
 * behind, including when FileSizeLimit makes the write itself fail.
 */
#include "files/saving.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "files/revision.hpp"
#include "temp_folder.hpp"

namespace fernleaf::files {
namespace {

namespace fs = std::filesystem;

constexpr size_t kLimit = 20 * 1024 * 1024;
// The exact refusal for a stale revision; it begins with "CONFLICT: ", the prefix callers can
// match on.
constexpr const char* kConflict =
    "CONFLICT: This note changed on disk. Reload it or save your draft as a copy.";

// Scans the root, or one folder under it, for a name beginning with ".tmp"; rfind(..., 0) == 0 is
// a prefix test.
bool holds_temporary_file(const TempFolder& root, std::string_view folder = "") {
  for (const auto& name : root.names(folder))
    if (name.rfind(".tmp", 0) == 0) return true;
  return false;
}

// Makes every write beyond `bytes` fail with EFBIG while it lives, so a
// failure after the temporary file exists can be provoked even as root.
class FileSizeLimit {
 public:
  // The soft limit is lowered while the hard limit is kept. SIGXFSZ is ignored because otherwise
  // exceeding the limit would end the test process instead of making write fail.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the limit first, then the signal handler, so no write runs with the lowered limit and
  // the default handler at once.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST(SaveNote, ReplacesTheTextWhenTheRevisionMatches) {
  TempFolder root;
  root.write("Ideas.md", "first");
  // The trailing CRLF must come back byte for byte in the file, the returned content and the new
  // revision.
  auto saved = save(root.path(), "Ideas.md", "second\r\n", revision("first"));
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(saved->path, "Ideas.md");
  EXPECT_EQ(saved->content, "second\r\n");
  EXPECT_EQ(saved->revision, revision("second\r\n"));
  EXPECT_EQ(root.read("Ideas.md"), "second\r\n");

  // The returned revision is the base of the next save; the same text again still writes.
  auto again = save(root.path(), "Ideas.md", "second\r\n", saved->revision);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again->revision, saved->revision);
  // A repeated save of identical text must still clean up its temporary file.
  EXPECT_FALSE(holds_temporary_file(root));
}

TEST(SaveNote, RefusesAndKeepsTheFileOnEveryCheck) {
  TempFolder root;
  root.write("Ideas.md", "on disk");
  // The lone 0xE9 byte has no continuation byte, so the file on disk is not valid UTF-8.
  root.write("Latin.md", "caf\xE9");
  root.write("Locked.md", "locked");
  // 0444 removes write permission for everyone, so the save has to be refused as read-only.
  fs::permissions(root / "Locked.md", fs::perms(0444));
  const std::string on_disk = revision("on disk");
  const std::string too_large(kLimit + 1, 'x');
  // In the "../bad.txt" case the content is one byte over the limit, and the size error is
  // expected even though the path is also invalid.
  struct Case {
    const char* relative;
    std::string content;
    std::string expected_revision;
    std::string error;
  } cases[] = {
      {"Ideas.md", "draft", revision("older"), kConflict},
      {"Latin.md", "draft", revision("caf\xE9"), "This note is not valid UTF-8 text."},
      {"Locked.md", "draft", revision("locked"), "This note is read-only."},
      {"Deleted.md", "draft", on_disk,
       "Cannot access Deleted.md: No such file or directory (os error 2)"},
      {"../bad.txt", too_large, on_disk,
       "This note exceeds the 20 MiB limit."},  // size comes first
      {"Ideas.txt", "draft", on_disk, "Use a relative Markdown path inside your notes folder."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relative);
    auto saved = save(root.path(), c.relative, c.content, c.expected_revision);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), c.error);
  }
  // After every refusal the notes keep their text, and the missing note has not been created.
  EXPECT_EQ(root.read("Ideas.md"), "on disk");
  EXPECT_EQ(root.read("Locked.md"), "locked");
  EXPECT_FALSE(fs::exists(root / "Deleted.md"));
  EXPECT_FALSE(holds_temporary_file(root));
}

TEST(SaveNote, KeepsThePermissionBitsOfTheNote) {
  TempFolder root;
  root.write("Shared/Team.md", "v1");
  // 0640 differs from the 0600 that create uses, so keeping it shows that save carries the old
  // file's mode over.
  fs::permissions(root / "Shared/Team.md", fs::perms(0640));
  auto saved = save(root.path(), "Shared/Team.md", "v2", revision("v1"));
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(root.mode("Shared/Team.md"), 0640u);
  EXPECT_FALSE(holds_temporary_file(root, "Shared"));
}

TEST(SaveNote, RemovesTheTemporaryFileWhenWritingFails) {
  TempFolder root;
  root.write("Ideas.md", "small");
  std::string message;
  {
    // 1024 bytes of limit against 4096 bytes of content makes the write fail after the temporary
    // file exists; the block scope lifts the limit even when the assertion below ends the test
    // early.
    FileSizeLimit limit(1024);
    auto saved = save(root.path(), "Ideas.md", std::string(4096, 'x'), revision("small"));
    ASSERT_FALSE(saved.ok());
    message = saved.error();
  }
  // The message names the temporary file's path, which starts with the root followed by "/.tmp".
  EXPECT_EQ(
      message.rfind("File too large (os error 27) at path \"" + root.path().string() + "/.tmp", 0),
      0u)
      << message;
  EXPECT_EQ(root.read("Ideas.md"), "small");
  EXPECT_FALSE(holds_temporary_file(root));
}

TEST(CreateNote, WritesANewOwnerOnlyNoteWithoutAddingAnything) {
  TempFolder root;
  root.folder("Projects");
  struct Case {
    const char* relative;
    std::string content;
  } cases[] = {{"Ideas.md", "# Ideas"}, {"Projects/New.md", ""}, {"Émoji 😀 draft .md", "x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relative);
    auto created = create(root.path(), c.relative, c.content);
    ASSERT_TRUE(created.ok()) << created.error();
    EXPECT_EQ(created->path, c.relative);
    EXPECT_EQ(created->content, c.content);
    EXPECT_EQ(created->revision, revision(c.content));
    EXPECT_EQ(root.read(c.relative), c.content);
    // A new note is readable and writable by its owner only.
    EXPECT_EQ(root.mode(c.relative), 0600u);
  }
  EXPECT_FALSE(holds_temporary_file(root));
  EXPECT_FALSE(holds_temporary_file(root, "Projects"));
}

TEST(CreateNote, NeverReplacesAnythingOfTheSameName) {
  TempFolder root;
  root.write("Ideas.md", "original");
  root.folder("Folder.md");
  // Link.md points at a real note and Dangling.md at a missing one; both count as existing names.
  fs::create_symlink(root / "Ideas.md", root / "Link.md");
  fs::create_symlink(root / "nowhere.md", root / "Dangling.md");
  for (const char* relative : {"Ideas.md", "Folder.md", "Link.md", "Dangling.md"}) {
    SCOPED_TRACE(relative);
    auto created = create(root.path(), relative, "replacement");
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error(),
              "Cannot create note (the name may already exist): File exists (os error 17)");
  }
  EXPECT_EQ(root.read("Ideas.md"), "original");
  EXPECT_TRUE(fs::is_directory(root / "Folder.md"));
  // Refusing Dangling.md must not create its target through the link.
  EXPECT_FALSE(fs::exists(root / "nowhere.md"));
  EXPECT_FALSE(holds_temporary_file(root));
}

TEST(CreateNote, ChecksSizeThenNamesThenPath) {
  TempFolder root;
  struct Case {
    std::string relative;
    std::string content;
    std::string error;
  } cases[] = {
      {"bad?.md", std::string(kLimit + 1, 'x'), "This note exceeds the 20 MiB limit."},
      {"Plan?.md", "x", "Choose a valid cross-platform filename."},
      {"../Plan.md", "x", "Choose a valid cross-platform filename."},
      {"/tmp/Plan.md", "x", "Choose a valid cross-platform filename."},
      {"Plan.txt", "x", "Use a relative Markdown path inside your notes folder."},
      {"Projects/New.md", "x",
       "Cannot access Projects/New.md: No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relative);
    auto created = create(root.path(), c.relative, c.content);
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error(), c.error);
  }
  // Every case fails before anything is written to the root.
  EXPECT_TRUE(root.names().empty());  // no folder made, no temporary file left
}

TEST(CreateNote, RemovesTheTemporaryFileWhenWritingFails) {
  TempFolder root;
  std::string message;
  {
    FileSizeLimit limit(1024);
    auto created = create(root.path(), "Big.md", std::string(4096, 'x'));
    ASSERT_FALSE(created.ok());
    message = created.error();
  }
  // Only part of the message is checked here, not its start as in the save test.
  EXPECT_NE(message.find("File too large (os error 27) at path \""), std::string::npos) << message;
  EXPECT_TRUE(root.names().empty());
}

}  // namespace
}  // namespace fernleaf::files
