/*
 * Checks the path rules. These decide which names count as Markdown notes or as assets with a MIME
 * type, how a revision is computed, and how resolve turns a relative name into a path under the
 * notes root. resolve refuses any path that is not a plain relative Markdown path with one
 * message. It keeps harmless spellings such as ./ and // when joining. In Existing::Required or
 * Existing::New mode it checks that the target or its parent lies inside the root, follows linked
 * folders but not a linked final note, and reports access errors with the path and the OS message.
 */
#include "files/path_rules.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "files/file_kinds.hpp"
#include "files/revision.hpp"
#include "temp_folder.hpp"

namespace fernleaf::files {
namespace {

namespace fs = std::filesystem;

// This is the one message for every path refused on its spelling, whichever Existing mode is
// asked.
constexpr const char* kNotRelative = "Use a relative Markdown path inside your notes folder.";

TEST(FileKinds, DecidedByTheFinalExtensionWithAsciiCaseIgnored) {
  // The cases show the rule: only the last extension counts, a name that is only an extension such
  // as .md or .pdf has none, and only ASCII letters fold case, so full-width letters do not match.
  struct Case {
    std::string path;
    bool note;
    // It is empty for files that are neither notes nor a known asset type.
    std::optional<std::string> mime;
  } cases[] = {
      {"Journal/Today.MD", true, {}},
      {"a.markdown", true, {}},
      {"Notes.MarkDown", true, {}},
      {".hidden.md", true, {}},
      {"a/b.md/", true, {}},  // a trailing "/" does not hide the name
      {".md", false, {}},
      {"a.", false, {}},
      {"Journal", false, {}},
      {"notes.txt", false, {}},
      {"archive.md.bak", false, {}},
      {"a.md/..", false, {}},
      {"notes.\uFF2D\uFF24", false, {}},  // only ASCII letters are folded
      {"SCAN.PDF", false, "application/pdf"},
      {"Diagram.Svg", false, "image/svg+xml"},
      {"shot.png", false, "image/png"},
      {"photo.JPEG", false, "image/jpeg"},
      {"photo.jpg", false, "image/jpeg"},
      {"picture.gif", false, {}},
      {"scan.tiff", false, {}},
      {".pdf", false, {}},
  };
  // Both checks run on every path, and no name in the table is both a note and an asset.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(markdown(c.path), c.note);
    EXPECT_EQ(asset_mime(c.path), c.mime);
  }
}

// Known SHA-256 values of empty input and of "abc" pin the hashing; the last check shows that line
// endings are hashed as they are, not normalised.
TEST(Revision, IsTheSha256OfTheExactBytes) {
  EXPECT_EQ(revision(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(revision("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_NE(revision("a\nb\n"), revision("a\r\nb\r\n"));
}

TEST(Resolve, RejectsPathsThatAreNotRelativeMarkdownNames) {
  TempFolder root;
  root.write("a.md", "x");
  root.write("a/b.md", "x");
  // Absolute paths, a leading ./, any .. segment, backslashes, non-Markdown names and the empty
  // string are all refused, even where the file they would reach exists, as with ./a.md.
  const char* cases[] = {"",   "/tmp/a.md", "//a.md",  "./a.md",    ".//a.md", ".",  "a/../b.md",
                         "..", "a/..",      "a\\b.md", "notes.txt", ".md",     "a.", "a"};
  for (const char* relative : cases) {
    SCOPED_TRACE(relative);
    // Both modes must give the same message for each of these.
    for (Existing existing : {Existing::Required, Existing::New}) {
      auto result = resolve(root.path(), relative, existing);
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), kNotRelative);
    }
  }
}

TEST(Resolve, JoinsHarmlessSpellingsToTheRoot) {
  TempFolder root;
  root.write("a/b.md", "x");
  struct Case {
    std::string relative;
    std::string joined;
  } cases[] = {
      {"a/./b.md", "/a/./b.md"},
      {"a//b.md", "/a//b.md"},
      {"a/b.md", "/a/b.md"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relative);
    auto result = resolve(root.path(), c.relative, Existing::Required);
    ASSERT_TRUE(result.ok()) << result.error();
    // The result is the root joined with the name as sent, not normalised, so ./ and // stay in
    // the returned path.
    EXPECT_EQ(result->native(), root.path().native() + c.joined);
  }
}

TEST(Resolve, ChecksExistenceContainmentAndFinalLinks) {
  TempFolder base;
  const fs::path root = base.folder("notes");
  base.write("notes/Target.md", "x");
  base.write("notes/Real/Inner.md", "x");
  base.write("notes2/Secret.md", "x");  // shares the root's name as a prefix
  base.write("notes/Secret.txt", "x");
  // These links point to a note inside, a note outside, nothing, a folder inside and a folder
  // outside. A linked final note is refused even when its target is inside, while a linked folder
  // is followed and then checked for containment.
  fs::create_symlink(root / "Target.md", root / "Alias.md");
  fs::create_symlink(base / "notes2/Secret.md", root / "Escape.md");
  fs::create_symlink(root / "Missing.md", root / "Dangling.md");
  fs::create_symlink(root / "Real", root / "Shortcut");
  fs::create_symlink(base / "notes2", root / "Sibling");

  // The NUL case has an explicit length so the whole name reaches resolve; the name ends in .md,
  // but the part before the NUL names Secret.txt, and the OS invalid-argument error is expected.
  struct Case {
    std::string relative;
    Existing existing;
    std::string error;  // empty: resolves
  } cases[] = {
      {"Target.md", Existing::Required, ""},
      {"Gone.md", Existing::Required,
       "Cannot access Gone.md: No such file or directory (os error 2)"},
      {"Alias.md", Existing::Required, "Symbolic-link notes are not supported."},
      {"Escape.md", Existing::Required, "This path points outside your notes folder."},
      {"Dangling.md", Existing::Required,
       "Cannot access Dangling.md: No such file or directory (os error 2)"},
      {"Shortcut/Inner.md", Existing::Required, ""},
      {"Sibling/Secret.md", Existing::Required, "This path points outside your notes folder."},
      {"Target.md/", Existing::Required, "Cannot access Target.md/: Not a directory (os error 20)"},
      {"New.md", Existing::New, ""},
      {"Shortcut/New.md", Existing::New, ""},
      {"Sibling/New.md", Existing::New, "This path points outside your notes folder."},
      {"Sub/New.md", Existing::New,
       "Cannot access Sub/New.md: No such file or directory (os error 2)"},
      {"Target.md", Existing::New, ""},  // the final name is create's business
      {std::string("Secret.txt\0.md", 14), Existing::Required,
       std::string("Cannot access Secret.txt\0.md: Invalid argument (os error 22)", 60)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relative);
    auto result = resolve(root, c.relative, c.existing);
    if (c.error.empty()) {
      ASSERT_TRUE(result.ok()) << result.error();
      // Even through Shortcut, the resolved path is the root joined with the name as sent, so the
      // link is not replaced by its target.
      EXPECT_EQ(*result, root / c.relative);
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), c.error);
    }
  }
  // Resolving Sub/New.md in New mode must not create the missing parent folder.
  EXPECT_FALSE(fs::exists(root / "Sub"));
}

TEST(Resolve, AcceptsEverythingBelowTheFileSystemRoot) {
  TempFolder base;
  base.write("n.md", "x");
  // relative_path drops the leading slash, so "/" joined with this name reaches the temporary
  // file, and every absolute path lies below "/".
  const std::string relative = base.path().relative_path().string() + "/n.md";
  auto result = resolve("/", relative, Existing::Required);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(*result, base / "n.md");
}

}  // namespace
}  // namespace fernleaf::files
