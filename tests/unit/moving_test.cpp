/*
 * Tests move_file, move_folder, create_folder and count_files against a notes tree built fresh for
 * each case, comparing the whole tree listing before and after every call. A success must give
 * exactly the earlier listing with the moved path renamed, and a refusal must give the expected
 * message and ErrorCode and leave the listing untouched. Revisions made with files::revision model
 * the text the caller last read: a current one lets a note move, and a stale one is expected to
 * end in Conflict. Symbolic links, a hard link and a mounted tmpfs check that moves through links,
 * onto taken names or onto another file system are refused.
 */
#include "files/moving.hpp"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "files/folders.hpp"
#include "files/revision.hpp"
#include "files/walk_snapshot.hpp"
#include "support/file_time.hpp"
#include "temp_folder.hpp"
#include "tree_listing.hpp"

namespace fernleaf::files {
namespace {

namespace fs = std::filesystem;

// The tree's listing with every line of `from` (and below it) renamed to `to`.
std::string renamed_in(const std::string& listing, const std::string& from, const std::string& to) {
  std::istringstream lines(listing);
  // The set sorts the lines and drops duplicates, so the result can only equal tree_listing's text
  // if that text is one sorted line per entry.
  std::set<std::string> out;
  for (std::string line; std::getline(lines, line);) {
    // The path must be followed by a space or a slash, so from "Sub" the line "Sub/Old.md ..."
    // becomes "Renamed/Old.md ..." while "SubLink ..." stays as it is.
    if (line.starts_with(from + " ") || line.starts_with(from + "/")) line = to + line.substr(from.size());
    out.insert(line);
  }
  std::string text;
  for (const auto& line : out) text += line + "\n";
  return text;
}

// A notes folder with a little of everything, and a folder outside it that
// links lead to.
struct Layout {
  // The links cover four cases: link.md is relative and stays inside, Out.md and OutDir are
  // absolute and lead outside, and SubLink is a relative link to a folder. Folder.md is a folder
  // with a note's ending, and notes.txt has an ending that is refused.
  Layout() {
    root.write("Plan.md", "plan");
    root.write("Taken.md", "taken");
    root.write("Sub/Old.md", "old");
    root.write("scan.pdf", "%PDF");
    root.write("notes.txt", "txt");
    root.folder("Folder.md");
    root.folder("Empty");
    outside.write("secret.md", "secret");
    fs::create_symlink("Plan.md", root / "link.md");
    fs::create_symlink(outside / "secret.md", root / "Out.md");
    fs::create_symlink(outside.path(), root / "OutDir");
    fs::create_symlink("Sub", root / "SubLink");
  }

  TempFolder root;
  // Kept apart from root so that anything written through OutDir or Out.md shows up here and not
  // in root's listing.
  TempFolder outside;
};

// Nothing passes no revision, Current passes the revision of the file's present bytes, and Stale
// passes the revision of text the file never held.
enum class Seen { Nothing, Current, Stale };

TEST(Move, MovesAFileOrRefusesAndLeavesTheTreeAsItWas) {
  struct Case {
    const char* from;
    const char* to;
    Seen seen;
    const char* error;  // empty: the move is done
    // Read only when a refusal is expected; every success row uses Unset.
    ErrorCode code;
  };
  const Case cases[] = {
      {"Plan.md", "Renamed.md", Seen::Nothing, "", ErrorCode::Unset},
      {"Plan.md", "Plan.md", Seen::Current, "", ErrorCode::Unset},
      {"Plan.md", "PLAN.md", Seen::Nothing, "", ErrorCode::Unset},
      {"Plan.md", "plan.markdown", Seen::Current, "", ErrorCode::Unset},
      {"Plan.md", "Sub/Plan.md", Seen::Nothing, "", ErrorCode::Unset},
      {"Sub/Old.md", "Old.md", Seen::Current, "", ErrorCode::Unset},
      {"Plan.md", "Empty/Nested name with spaces é 🌿.md", Seen::Nothing, "", ErrorCode::Unset},
      {"Plan.md", ".hidden.md", Seen::Nothing, "", ErrorCode::Unset},
      {"scan.pdf", "Sub/SCAN.PDF", Seen::Nothing, "", ErrorCode::Unset},
      // A revision says nothing about a PDF: its bytes move as they are.
      {"scan.pdf", "kept.pdf", Seen::Stale, "", ErrorCode::Unset},
      {"Plan.md", "Taken.md", Seen::Nothing, "Cannot move to Taken.md: something of that name is already there.",
       ErrorCode::Exists},
      {"Plan.md", "Empty", Seen::Nothing, "Use a relative Markdown path inside your notes folder.",
       ErrorCode::InvalidName},
      {"Plan.md", "Folder.md", Seen::Nothing, "Cannot move to Folder.md: something of that name is already there.",
       ErrorCode::Exists},
      {"Plan.md", "Moved.md", Seen::Stale,
       "CONFLICT: This note changed on disk. Reload it before you rename or move it.", ErrorCode::Conflict},
      {"Gone.md", "Here.md", Seen::Nothing, "Cannot access Gone.md: No such file or directory (os error 2)",
       ErrorCode::NotFound},
      {"Plan.md", "Missing/Plan.md", Seen::Nothing,
       "Cannot access Missing/Plan.md: No such file or directory (os error 2)", ErrorCode::NotFound},
      {"Out.md", "In.md", Seen::Nothing, "This path points outside your notes folder.", ErrorCode::Outside},
      {"Plan.md", "OutDir/Plan.md", Seen::Nothing, "This path points outside your notes folder.", ErrorCode::Outside},
      {"Plan.md", "../Plan.md", Seen::Nothing, "Choose a valid cross-platform filename.", ErrorCode::InvalidName},
      {"Plan.md", "/tmp/Plan.md", Seen::Nothing, "Choose a valid cross-platform filename.", ErrorCode::InvalidName},
      {"link.md", "Linked.md", Seen::Nothing, "Symbolic-link notes are not supported.", ErrorCode::Unsupported},
      {"Plan.md", "Plan.txt", Seen::Nothing, "Use a relative Markdown path inside your notes folder.",
       ErrorCode::InvalidName},
      {"Plan.md", "what?.md", Seen::Nothing, "Choose a valid cross-platform filename.", ErrorCode::InvalidName},
      {"Plan.md", "Sub//Plan.md", Seen::Nothing, "Choose a valid cross-platform filename.", ErrorCode::InvalidName},
      {"scan.pdf", "scan.png", Seen::Nothing, "Keep the file's ending: it decides how the file is shown.",
       ErrorCode::InvalidName},
      {"scan.pdf", "scan.md", Seen::Nothing, "Keep the file's ending: it decides how the file is shown.",
       ErrorCode::InvalidName},
      {"Folder.md", "Other.md", Seen::Nothing, "This is not a regular file.", ErrorCode::Unsupported},
      {"notes.txt", "notes.md", Seen::Nothing, "Choose a note, PDF or image.", ErrorCode::Unsupported},
  };
  // Each case builds its own Layout, so a move done in one case cannot change the tree the next
  // case starts from.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    Layout fresh;
    const TempFolder& notes = fresh.root;
    const std::string before = tree_listing(notes.path());
    std::optional<std::string> revision;
    if (c.seen == Seen::Current) revision = files::revision(notes.read(c.from));
    // "an older text" matches no file here, so for Plan.md this must give Conflict; for scan.pdf
    // the table expects the move to go through anyway.
    if (c.seen == Seen::Stale) revision = files::revision("an older text");

    auto moved = move_file(notes.path(), c.from, c.to, revision);
    if (std::string(c.error).empty()) {
      ASSERT_TRUE(moved) << moved.error();
      // The whole listing is compared, so a success may leave no temporary name and touch no other
      // entry. For Plan.md to Plan.md the renamed listing equals the earlier one, which makes that
      // row a successful no-op.
      EXPECT_EQ(tree_listing(notes.path()), renamed_in(before, c.from, c.to));
      EXPECT_EQ(moved->from, c.from);
      EXPECT_EQ(moved->path, c.to);
      ASSERT_TRUE(moved->entry);
      EXPECT_EQ(moved->entry->path, c.to);
      EXPECT_EQ(moved->entry->name, fs::path(c.to).filename().string());
      // lstat reads the destination itself rather than anything a link points to. Its modification
      // time, in milliseconds, must equal the entry's modified field.
      struct stat info {};
      ASSERT_EQ(::lstat((notes / c.to).c_str(), &info), 0);
      EXPECT_EQ(moved->entry->modified, milliseconds_since_1970(info.st_mtim));
    } else {
      ASSERT_FALSE(moved);
      EXPECT_EQ(moved.error(), c.error);
      EXPECT_EQ(moved.failure().code(), c.code);
      // A refusal must come before any change, whatever stage it fails at.
      EXPECT_EQ(tree_listing(notes.path()), before);
    }
  }
}

TEST(Move, TheReplyCarriesTheListingEntryOfTheNewPath) {
  Layout layout;
  const TempFolder& root = layout.root;
  auto moved = move_file(root.path(), "scan.pdf", "Sub/Scan 2.pdf", std::nullopt);
  ASSERT_TRUE(moved) << moved.error();
  // The modification time differs from run to run, so it is zeroed before the exact text is
  // compared.
  auto reply = to_json(*moved);
  reply["entry"]["modified"] = 0;
  // A PDF gets the kind "pdf" and a null snippet, and the keys come in the order from, path,
  // entry.
  EXPECT_EQ(reply.dump(),
            R"({"from":"scan.pdf","path":"Sub/Scan 2.pdf","entry":{"path":"Sub/Scan 2.pdf","name":"Scan 2.pdf",)"
            R"("kind":"pdf","modified":0,"snippet":null}})");
}

// A second name of the same file is a name taken, not the file itself under
// another spelling: refused, both names left, no temporary name behind.
TEST(Move, AHardLinkOfTheSameFileIsANameTaken) {
  Layout layout;
  const TempFolder& root = layout.root;
  // Twin.md and Plan.md now name the same file, so the move is refused even though both names
  // reach the same bytes.
  fs::create_hard_link(root / "Plan.md", root / "Twin.md");
  const std::string before = tree_listing(root.path());
  auto moved = move_file(root.path(), "Plan.md", "Twin.md", std::nullopt);
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.failure().code(), ErrorCode::Exists);
  EXPECT_EQ(tree_listing(root.path()), before);
}

TEST(Move, MovesAFolderWithEverythingInItOrRefuses) {
  struct Case {
    const char* from;
    const char* to;
    const char* error;  // empty: the move is done
    ErrorCode code;
  };
  // Sub to sub is a rename that changes only case, and Sub to Sub succeeds with no change, while
  // Sub to "Sub/" is refused as a name.
  const Case cases[] = {
      {"Sub", "Renamed", "", ErrorCode::Unset},
      {"Sub", "sub", "", ErrorCode::Unset},
      {"Sub", "Empty/Sub", "", ErrorCode::Unset},
      {"Sub", "Ünïcode folder ✓", "", ErrorCode::Unset},
      {"Sub", "Empty", "Cannot move to Empty: something of that name is already there.", ErrorCode::Exists},
      {"Sub", "Plan.md", "Cannot move to Plan.md: something of that name is already there.", ErrorCode::Exists},
      {"Sub", "Sub/Inner", "A folder cannot move into itself or into one of its own folders.", ErrorCode::InvalidName},
      {"Sub", "Sub", "", ErrorCode::Unset},
      {"Sub", "Sub/", "Choose a valid cross-platform filename.", ErrorCode::InvalidName},
      {"Gone", "Here", "Cannot access Gone: No such file or directory (os error 2)", ErrorCode::NotFound},
      {"OutDir", "In", "This path points outside your notes folder.", ErrorCode::Outside},
      {"SubLink", "In", "Symbolic-link folders are not supported.", ErrorCode::Unsupported},
      {"Sub", "OutDir/Sub", "This path points outside your notes folder.", ErrorCode::Outside},
      {"Sub", "a|b", "Choose a valid cross-platform filename.", ErrorCode::InvalidName},
      {"Plan.md", "Plan", "This is not a folder.", ErrorCode::Unsupported},
      {"../x", "y", "Use a relative folder path inside your notes folder.", ErrorCode::InvalidName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    Layout fresh;
    const TempFolder& notes = fresh.root;
    const std::string before = tree_listing(notes.path());
    auto moved = move_folder(notes.path(), c.from, c.to);
    if (std::string(c.error).empty()) {
      ASSERT_TRUE(moved) << moved.error();
      EXPECT_EQ(tree_listing(notes.path()), renamed_in(before, c.from, c.to));
      // Unlike a file move, a folder move answers with a null entry.
      EXPECT_EQ(to_json(*moved).dump(), nlohmann::ordered_json({{"from", c.from}, {"path", c.to}, {"entry", nullptr}}).dump());
    } else {
      ASSERT_FALSE(moved);
      EXPECT_EQ(moved.error(), c.error);
      EXPECT_EQ(moved.failure().code(), c.code);
      EXPECT_EQ(tree_listing(notes.path()), before);
    }
  }
}

TEST(Move, CreatesAFolderOnlyWhereTheNameIsFree) {
  struct Case {
    const char* path;
    const char* error;
    ErrorCode code;
  };
  // link.md is a symbolic link, yet it still counts as a taken name. CON and the trailing dot in
  // "New." are rejected as names that are not portable.
  const Case cases[] = {
      {"New", "", ErrorCode::Unset},
      {"Sub/New folder é", "", ErrorCode::Unset},
      {".hidden", "", ErrorCode::Unset},
      {"Sub", "Cannot create folder Sub: something of that name is already there.", ErrorCode::Exists},
      {"Plan.md", "Cannot create folder Plan.md: something of that name is already there.", ErrorCode::Exists},
      {"link.md", "Cannot create folder link.md: something of that name is already there.", ErrorCode::Exists},
      {"Missing/New", "Cannot access Missing/New: No such file or directory (os error 2)", ErrorCode::NotFound},
      {"OutDir/New", "This path points outside your notes folder.", ErrorCode::Outside},
      {"New.", "Choose a valid cross-platform filename.", ErrorCode::InvalidName},
      {"CON", "Choose a valid cross-platform filename.", ErrorCode::InvalidName},
      {"../New", "Choose a valid cross-platform filename.", ErrorCode::InvalidName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Layout fresh;
    const TempFolder& notes = fresh.root;
    const std::string before = tree_listing(notes.path());
    auto made = create_folder(notes.path(), c.path);
    if (std::string(c.error).empty()) {
      ASSERT_TRUE(made) << made.error();
      EXPECT_TRUE(fs::is_directory(notes / c.path));
      EXPECT_TRUE(fs::is_empty(notes / c.path));
      // The answer is the full path under the notes folder, not the relative path that was passed
      // in.
      EXPECT_EQ(*made, notes / c.path);
    } else {
      ASSERT_FALSE(made);
      EXPECT_EQ(made.error(), c.error);
      EXPECT_EQ(made.failure().code(), c.code);
      EXPECT_EQ(tree_listing(notes.path()), before);
    }
    // Checked in every case, so OutDir/New, which would lead through the link into outside, is
    // shown never to have been made there.
    EXPECT_FALSE(fs::exists(fresh.outside / "New"));
  }
}

// The extra files check what counts: a.md and b.PNG count, so endings match whatever their case.
// other.txt, anything under .git and the linked.md symbolic link do not count.
TEST(Move, CountsTheFilesAListingShowsBelowAFolderAndListsEveryFolder) {
  Layout layout;
  const TempFolder& root = layout.root;
  root.write("Sub/Deeper/a.md", "a");
  root.write("Sub/Deeper/b.PNG", "b");
  root.write("Sub/other.txt", "not shown");
  root.write("Sub/.git/c.md", "skipped as the listing skips it");
  fs::create_symlink(root / "Plan.md", root / "Sub/linked.md");
  auto count = count_files(root.path(), "Sub");
  ASSERT_TRUE(count) << count.error();
  EXPECT_EQ(*count, 3u);  // Old.md, Deeper/a.md, Deeper/b.PNG
  auto empty = count_files(root.path(), "Empty");
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_EQ(*empty, 0u);
  // These three refusals return before any counting, so only the message is checked.
  EXPECT_EQ(count_files(root.path(), "OutDir").error(), "This path points outside your notes folder.");
  EXPECT_EQ(count_files(root.path(), "SubLink").error(), "Symbolic-link folders are not supported.");
  EXPECT_EQ(count_files(root.path(), "Plan.md").error(), "This is not a folder.");

  // Every folder, the empty one too; not the skipped one, not the links.
  const auto walk = WalkSnapshot::take(root.path());
  const auto& folders = walk->folders();
  // Folder.md is a folder and is listed. Sub/.git is skipped, and the OutDir and SubLink links are
  // not folders here.
  EXPECT_EQ(std::set<std::string>(folders.begin(), folders.end()),
            (std::set<std::string>{"Empty", "Folder.md", "Sub", "Sub/Deeper"}));
}

// A folder of the notes folder that is another file system (a tmpfs mounted
// there): a move into it would be a copy, and is refused. Mounting needs the
// right to; without it the test says so and stops.
TEST(Move, AMoveOntoAnotherFileSystemIsRefused) {
  Layout layout;
  const TempFolder& root = layout.root;
  const auto drive = root.folder("Drive");
  // Mounting needs privileges that a test run may lack, so a failure skips the test instead of
  // failing it.
  if (::mount("fernleaf-test", drive.c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "cannot mount a second file system here";
  }
  // Unmounts when the test ends, including an early return from a failed ASSERT. MNT_DETACH lets
  // the unmount go through even if the mount is still busy.
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{drive};
  root.write("Drive/There.md", "there");
  const std::string before = tree_listing(root.path());
  const std::string message =
      "Cannot move to Drive/Plan.md: it lies on another drive, and a move there would be a copy.";
  auto file = move_file(root.path(), "Plan.md", "Drive/Plan.md", std::nullopt);
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error(), message);
  EXPECT_EQ(file.failure().code(), ErrorCode::CrossDevice);
  // The move back out of the mount is refused too, so the check holds in both directions.
  auto back = move_file(root.path(), "Drive/There.md", "There.md", std::nullopt);
  ASSERT_FALSE(back);
  EXPECT_EQ(back.failure().code(), ErrorCode::CrossDevice);
  auto folder = move_folder(root.path(), "Sub", "Drive/Sub");
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.failure().code(), ErrorCode::CrossDevice);
  // None of the three refusals may leave part of a copy on either file system.
  EXPECT_EQ(tree_listing(root.path()), before);
}

}  // namespace
}  // namespace fernleaf::files
