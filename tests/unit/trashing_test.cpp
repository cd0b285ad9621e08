/*
 * Checks that deleting a note or folder moves it into the desktop's home trash and that undo puts
 * it back, and that delete, restore and delete-for-good each refuse when what the person saw no
 * longer matches: a content revision, a modified time or a file count. Each check compares a
 * whole-tree listing of the notes folder before and after. A refusal must leave the tree as it
 * was, and a success must take away just the lines of that path. Trashed items are looked for in
 * the trash's files and info folders, and a successful restore must empty both again for that
 * item.
 */
#include "files/trashing.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "files/revision.hpp"
#include "shell/trash/freedesktop_trash.hpp"
#include "support/file_time.hpp"
#include "temp_folder.hpp"
#include "tree_listing.hpp"

namespace fernleaf::files {
namespace {

namespace fs = std::filesystem;

// The home trash, under the temporary data folder every test runs with.
fs::path home_trash() { return fs::path(std::getenv("XDG_DATA_HOME")) / "Trash"; }

// Compares the device numbers of both paths. stat follows links, and a failed stat on either path
// gives false, so the caller skips as if the path were on another drive.
bool same_drive(const fs::path& a, const fs::path& b) {
  struct stat first {}, second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev;
}

// Drops the line for the path itself ("path = bytes" or "path -> target") and, through the "/"
// prefix, a folder's own "path/" line and every line beneath it. For "Sub" that removes "Sub/",
// "Sub/Old.md = old" and the rest of Sub, while "Space é 🌿.md = odd name" stays.
std::string without_line(const std::string& listing, const std::string& path) {
  std::istringstream lines(listing);
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(path + " ") || line.starts_with(path + "/")) continue;
    out += line + "\n";
  }
  return out;
}

// lstat reads the entry's own time, not a link target's. The result is in the milliseconds that
// SeenAs::modified and a restored entry's modified are compared in.
uint64_t listed_time(const fs::path& file) {
  struct stat info {};
  ::lstat(file.c_str(), &info);
  return milliseconds_since_1970(info.st_mtim);
}

// Reads in binary so the bytes compare exactly with what was written.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A notes folder on the same drive as the home (where the desktop puts a
// file's trash in the home's data folder), and one outside it.
class TrashTest : public ::testing::Test {
 protected:
  // Trashed files only land in the home trash checked below when the notes folder shares the
  // home's drive, so otherwise the whole fixture is skipped.
  void SetUp() override {
    if (!same_drive(root.path(), std::getenv("HOME") ? std::getenv("HOME") : "/")) {
      GTEST_SKIP() << "the temporary folder lies on another drive than the home";
    }
    root.write("Plan.md", "plan");
    root.write("Taken.md", "taken");
    root.write("Sub/Old.md", "old");
    root.write("scan.pdf", "%PDF");
    root.write("Space é 🌿.md", "odd name");
    root.write("notes.txt", "txt");
    outside.write("secret.md", "secret");
    // A relative target is resolved against the link's own folder, so link.md points at Plan.md
    // inside the notes folder while Out.md points out of it.
    fs::create_symlink("Plan.md", root / "link.md");
    fs::create_symlink(outside / "secret.md", root / "Out.md");
  }

  FreedesktopTrash trash;
  TempFolder root;
  TempFolder outside;
};

// How a case fills SeenAs: the revision of the file's current text, a revision of other text, the
// file's current time, or that time plus one millisecond.
enum class Seen { Revision, StaleRevision, Modified, StaleModified };

TEST_F(TrashTest, DeletesToTheTrashAndUndoPutsItBack) {
  struct Case {
    const char* path;
    Seen seen;
    const char* error;  // empty: deleted, then put back
    ErrorCode code;
  };
  // An empty error marks a case that must trash and then restore. Every other case must fail with
  // that exact message and code and leave the tree unchanged.
  const Case cases[] = {
      {"Plan.md", Seen::Revision, "", ErrorCode::Unset},
      {"Plan.md", Seen::Modified, "", ErrorCode::Unset},
      {"Sub/Old.md", Seen::Revision, "", ErrorCode::Unset},
      {"scan.pdf", Seen::Modified, "", ErrorCode::Unset},
      // The trash's record keeps the path percent-encoded; undo reads it back.
      {"Space é 🌿.md", Seen::Revision, "", ErrorCode::Unset},
      {"Plan.md", Seen::StaleRevision,
       "CONFLICT: This file changed on disk since you chose to delete it. Nothing was deleted.", ErrorCode::Conflict},
      {"Plan.md", Seen::StaleModified,
       "CONFLICT: This file changed on disk since you chose to delete it. Nothing was deleted.", ErrorCode::Conflict},
      {"Gone.md", Seen::Modified, "Cannot access Gone.md: No such file or directory (os error 2)",
       ErrorCode::NotFound},
      {"link.md", Seen::Modified, "Symbolic-link notes are not supported.", ErrorCode::Unsupported},
      {"Out.md", Seen::Modified, "This path points outside your notes folder.", ErrorCode::Outside},
      {"notes.txt", Seen::Modified, "Choose a note, PDF or image.", ErrorCode::Unsupported},
      {"Sub", Seen::Modified, "Choose a note, PDF or image.", ErrorCode::Unsupported},
  };
  // All cases share one fixture tree, so the later Plan.md cases rely on the earlier ones having
  // restored it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string before = tree_listing(root.path());
    const fs::path file = root / c.path;
    // Taken before trashing, to compare with the trashed copy. A missing file or a folder gives an
    // empty string.
    const std::string content = fs::is_regular_file(file) ? read_file(file) : "";
    SeenAs seen;
    if (c.seen == Seen::Revision) seen.revision = revision(root.read(c.path));
    if (c.seen == Seen::StaleRevision) seen.revision = revision("an older text");
    if (c.seen == Seen::Modified) seen.modified = listed_time(file);
    // One millisecond off the file's real time must count as a change and refuse the delete.
    if (c.seen == Seen::StaleModified) seen.modified = listed_time(file) + 1;

    auto trashed = trash_file(root.path(), c.path, seen, trash);
    if (!std::string(c.error).empty()) {
      ASSERT_FALSE(trashed);
      EXPECT_EQ(trashed.error(), c.error);
      EXPECT_EQ(trashed.failure().code(), c.code);
      EXPECT_EQ(tree_listing(root.path()), before);
      continue;
    }
    ASSERT_TRUE(trashed) << trashed.error();
    ASSERT_FALSE(trashed->trash_name.empty());
    // A success removes only the lines of this path, leaving the rest of the tree untouched.
    EXPECT_EQ(tree_listing(root.path()), without_line(before, c.path));
    // The trash keeps the item under files/<trash_name> and its record under
    // info/<trash_name>.trashinfo.
    const fs::path kept = home_trash() / "files" / trashed->trash_name;
    const fs::path record = home_trash() / "info" / (trashed->trash_name + ".trashinfo");
    EXPECT_EQ(read_file(kept), content);
    EXPECT_TRUE(fs::exists(record));

    // restore is given both the original relative path and the trash name that trash_file
    // returned.
    auto restored = restore(root.path(), c.path, trashed->trash_name, trash);
    ASSERT_TRUE(restored) << restored.error();
    EXPECT_EQ(tree_listing(root.path()), before);
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(record));
    ASSERT_TRUE(restored->entry);
    // The returned entry names the same relative path, non-ASCII name included, and carries the
    // put-back file's current time.
    EXPECT_EQ(to_json(*restored->entry)["path"], c.path);
    EXPECT_EQ(restored->entry->modified, listed_time(file));
  }
}

// Two deletes of the same path must get different trash names. Once the later one is back at
// Plan.md, putting back the earlier one is refused with Exists. The live file stays as it is, and
// the trashed copy keeps its record.
TEST_F(TrashTest, UndoNeverPutsBackOverANameTakenSince) {
  // Guarded by the content's revision only; the modified time is left unset.
  const auto first = trash_file(root.path(), "Plan.md", {revision("plan"), std::nullopt}, trash);
  ASSERT_TRUE(first) << first.error();
  root.write("Plan.md", "a new plan");
  const auto second = trash_file(root.path(), "Plan.md", {revision("a new plan"), std::nullopt}, trash);
  ASSERT_TRUE(second) << second.error();
  ASSERT_NE(first->trash_name, second->trash_name);

  // The later one back first; the earlier one then finds its name taken, and stays in the trash.
  ASSERT_TRUE(restore(root.path(), "Plan.md", second->trash_name, trash));
  EXPECT_EQ(root.read("Plan.md"), "a new plan");
  auto refused = restore(root.path(), "Plan.md", first->trash_name, trash);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Cannot put back Plan.md: something else now has that name.");
  EXPECT_EQ(refused.failure().code(), ErrorCode::Exists);
  EXPECT_EQ(root.read("Plan.md"), "a new plan");
  EXPECT_EQ(read_file(home_trash() / "files" / first->trash_name), "plan");
  EXPECT_TRUE(fs::exists(home_trash() / "info" / (first->trash_name + ".trashinfo")));
}

// restore only takes an item whose trash name and original path match what was trashed. The wrong
// path, an unknown name, or a name reaching into the info folder are all reported as no longer in
// the trash. A path leaving the notes folder is an invalid name.
TEST_F(TrashTest, UndoTakesOnlyWhatCameFromThatPlace) {
  // Guarded by the modified time only.
  const auto trashed = trash_file(root.path(), "Sub/Old.md", {std::nullopt, listed_time(root / "Sub/Old.md")}, trash);
  ASSERT_TRUE(trashed) << trashed.error();
  struct Case {
    const char* path;
    std::string name;
    const char* error;
    ErrorCode code;
  };
  const Case cases[] = {
      {"Old.md", trashed->trash_name, "It is no longer in the trash.", ErrorCode::NotFound},
      {"Sub/Old.md", "Nothing.md", "It is no longer in the trash.", ErrorCode::NotFound},
      {"Sub/Old.md", "../info/" + trashed->trash_name, "It is no longer in the trash.", ErrorCode::NotFound},
      {"../Old.md", trashed->trash_name, "Use a relative Markdown path inside your notes folder.",
       ErrorCode::InvalidName},
  };
  // One listing is taken before all the refusals, since none of them may change the tree.
  const std::string before = tree_listing(root.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " from " + c.name);
    auto refused = restore(root.path(), c.path, c.name, trash);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), c.error);
    EXPECT_EQ(refused.failure().code(), c.code);
    EXPECT_EQ(tree_listing(root.path()), before);
  }
  // Its folder gone meanwhile: nothing is made to hold it.
  fs::remove_all(root / "Sub");
  // With Sub removed, restore fails on access to the original path, and the item stays in the
  // trash with its content.
  auto homeless = restore(root.path(), "Sub/Old.md", trashed->trash_name, trash);
  ASSERT_FALSE(homeless);
  EXPECT_EQ(homeless.error(), "Cannot access Sub/Old.md: No such file or directory (os error 2)");
  EXPECT_EQ(read_file(home_trash() / "files" / trashed->trash_name), "old");
}

// Sub holds two notes here, Old.md and Deeper/a.md. A count of 1 is refused as a conflict with
// nothing moved, and a count of 2 trashes the folder whole, subfolders included.
TEST_F(TrashTest, DeletesAFolderWithTheCountThePersonWasShown) {
  root.write("Sub/Deeper/a.md", "a");
  const std::string before = tree_listing(root.path());
  auto changed = trash_folder(root.path(), "Sub", 1, trash);
  ASSERT_FALSE(changed);
  EXPECT_EQ(changed.error(), "CONFLICT: This folder's files changed since you chose to delete it. Nothing was deleted.");
  EXPECT_EQ(changed.failure().code(), ErrorCode::Conflict);
  EXPECT_EQ(tree_listing(root.path()), before);

  auto trashed = trash_folder(root.path(), "Sub", 2, trash);
  ASSERT_TRUE(trashed) << trashed.error();
  EXPECT_EQ(tree_listing(root.path()), without_line(before, "Sub"));
  // ordered_json keeps insertion order, so this also checks that path comes before trash in the
  // reply.
  EXPECT_EQ(to_json(*trashed).dump(), nlohmann::ordered_json({{"path", "Sub"}, {"trash", trashed->trash_name}}).dump());
  EXPECT_EQ(read_file(home_trash() / "files" / trashed->trash_name / "Deeper/a.md"), "a");

  auto restored = restore(root.path(), "Sub", trashed->trash_name, trash);
  ASSERT_TRUE(restored) << restored.error();
  // A restored folder gives no entry, unlike a restored file.
  EXPECT_FALSE(restored->entry);
  EXPECT_EQ(tree_listing(root.path()), before);

  // A file path is refused as not a folder even when no count is given.
  EXPECT_EQ(trash_folder(root.path(), "Plan.md", std::nullopt, trash).error(), "This is not a folder.");
}

// Where the file system has no trash, nothing moves and the refusal says so
// by its code; only the separate delete for good then removes the file,
// under the same check of what the person saw.
TEST(NoTrash, NothingIsDeletedUntilTheDeleteForGood) {
  // /dev/shm serves as a folder on a drive other than the home's, where trash_file is expected to
  // find no trash.
  if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm here";
  TempFolder root("/dev/shm");
  // On the home's drive the home trash would take the file, so the refusal could not be shown.
  if (same_drive(root.path(), std::getenv("HOME") ? std::getenv("HOME") : "/")) {
    GTEST_SKIP() << "/dev/shm lies on the home's drive";
  }
  root.write("Plan.md", "plan");
  FreedesktopTrash trash;
  auto refused = trash_file(root.path(), "Plan.md", {revision("plan"), std::nullopt}, trash);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.failure().code(), ErrorCode::NoTrash);
  EXPECT_EQ(refused.error(), "This drive has no trash: what is deleted here is gone for good.");
  EXPECT_EQ(root.read("Plan.md"), "plan");

  // The same revision check guards delete_for_good: a stale revision leaves the file as it was.
  auto stale = delete_for_good(root.path(), "Plan.md", {revision("older"), std::nullopt});
  ASSERT_FALSE(stale);
  EXPECT_EQ(stale.failure().code(), ErrorCode::Conflict);
  EXPECT_EQ(root.read("Plan.md"), "plan");

  auto removed = delete_for_good(root.path(), "Plan.md", {revision("plan"), std::nullopt});
  ASSERT_TRUE(removed) << removed.error();
  // On success the absolute path of the removed file is returned.
  EXPECT_EQ(*removed, root / "Plan.md");
  EXPECT_FALSE(fs::exists(root / "Plan.md"));
}

// A folder deleted for good goes with everything in it, itself the last,
// and nothing else: a link inside goes as a name, never followed, whether it
// leads outside the notes folder or back up into it.
TEST(DeleteFolderForGood, RemovesTheFolderAndNothingOutsideIt) {
  // files is the count the person was shown. In this tree 3 matches Sub and 2 matches Sub/Deeper,
  // so passing 2 for Sub is a conflict.
  struct Case {
    const char* path;
    size_t files;
    const char* error;  // empty: deleted
    ErrorCode code;
  };
  const Case cases[] = {
      {"Sub", 3, "", ErrorCode::Unset},
      {"Sub/Deeper", 2, "", ErrorCode::Unset},
      {"Sub", 2, "CONFLICT: This folder's files changed since you chose to delete it. Nothing was deleted.",
       ErrorCode::Conflict},
      {"SubLink", 1, "Symbolic-link folders are not supported.", ErrorCode::Unsupported},
      {"OutDir", 1, "This path points outside your notes folder.", ErrorCode::Outside},
      {"../outside", 1, "Use a relative folder path inside your notes folder.", ErrorCode::InvalidName},
      {"Plan.md", 0, "This is not a folder.", ErrorCode::Unset},
      {"Gone", 0, "Cannot access Gone: No such file or directory (os error 2)", ErrorCode::NotFound},
  };
  // Each case builds fresh notes and outside folders, since a successful case deletes part of the
  // tree.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    TempFolder outside;
    outside.write("secret.md", "secret");
    outside.write("keep/inner.md", "inner");
    TempFolder root;
    root.write("Plan.md", "plan");
    root.write("Sub/a.md", "a");
    root.write("Sub/notes.txt", "not listed, deleted all the same");
    root.write("Sub/.git/config", "skipped by a listing, deleted all the same");
    root.write("Sub/Deeper/b.md", "b");
    root.write("Sub/Deeper/Deepest/c.png", "c");
    // Links inside Sub lead to an outside file and folder, back up to the notes root, and to
    // Plan.md. None may be followed, so the outside listing and Plan.md must survive every case.
    fs::create_symlink(outside / "secret.md", root / "Sub/secret.md");
    fs::create_symlink(outside.path(), root / "Sub/Deeper/outside");
    fs::create_symlink("../..", root / "Sub/Deeper/Deepest/up");
    fs::create_symlink("../Plan.md", root / "Sub/plan.md");
    fs::create_symlink("Sub", root / "SubLink");
    fs::create_symlink(outside / "keep", root / "OutDir");
    const std::string before = tree_listing(root.path());
    const std::string outside_before = tree_listing(outside.path());

    auto removed = delete_folder_for_good(root.path(), c.path, c.files);
    // Checked before the error branch, so successes as well as refusals must leave the outside
    // folder untouched.
    EXPECT_EQ(tree_listing(outside.path()), outside_before);
    if (!std::string(c.error).empty()) {
      ASSERT_FALSE(removed);
      EXPECT_EQ(removed.error(), c.error);
      // Unset means the case checks the message only.
      if (c.code != ErrorCode::Unset) {
        EXPECT_EQ(removed.failure().code(), c.code);
      }
      EXPECT_EQ(tree_listing(root.path()), before);
      continue;
    }
    ASSERT_TRUE(removed) << removed.error();
    // The removed folder's absolute path is returned.
    EXPECT_EQ(*removed, root / c.path);
    EXPECT_EQ(tree_listing(root.path()), without_line(before, c.path));
    EXPECT_EQ(root.read("Plan.md"), "plan");
  }
}

}  // namespace
}  // namespace fernleaf::files
