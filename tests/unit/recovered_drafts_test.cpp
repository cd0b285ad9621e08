/*
 * Checks RecoveredDrafts, which keeps unsaved note text as files in its own folder, each with the
 * notes folder and note path it came from. keep stores one draft and returns its file. list gives
 * the drafts back with their content and an id. forget deletes one draft by id and refuses any id
 * that is not a plain draft name in that folder. Drafts obey the 20 MiB note limit, and file names
 * come from the note's name made safe.
 */
#include "host/recovered_drafts.hpp"

#include <gtest/gtest.h>

#include "temp_folder.hpp"

namespace fernleaf {
namespace {

TEST(RecoveredDrafts, KeepsEachDraftWithWhereItCameFromAndGivesItBack) {
  TempFolder data;
  RecoveredDrafts drafts(data / "recovered");
  auto first = drafts.keep("/home/ada/Notes", "Ideas/Plan.md", "# Plan\r\nmine\r\n");
  // A second draft of the same note gets a file of its own instead of replacing the first.
  auto second = drafts.keep("/home/ada/Notes", "Ideas/Plan.md", "second");
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(second) << second.error();
  EXPECT_NE(*first, *second);
  EXPECT_EQ(data.read("recovered/" + std::filesystem::path(*first).filename().string()), "# Plan\r\nmine\r\n");

  auto listed = drafts.list();
  ASSERT_TRUE(listed) << listed.error();
  ASSERT_EQ(listed->size(), 2u);
  EXPECT_EQ((*listed)[0].folder, "/home/ada/Notes");
  EXPECT_EQ((*listed)[0].path, "Ideas/Plan.md");
  EXPECT_EQ((*listed)[0].content, "# Plan\r\nmine\r\n");
  EXPECT_EQ((*listed)[0].file, *first);
  // The id begins with the note's base name followed by a dash.
  EXPECT_EQ((*listed)[0].id.rfind("Plan-", 0), 0u);

  // Forgetting by id removes only that draft, so the second is still listed.
  ASSERT_TRUE(drafts.forget((*listed)[0].id));
  listed = drafts.list();
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ((*listed)[0].content, "second");
}

TEST(RecoveredDrafts, KeepsNoDraftLargerThanANote) {
  TempFolder data;
  RecoveredDrafts drafts(data / "recovered");
  const size_t limit = 20 * 1024 * 1024;
  auto over = drafts.keep("/n", "Big.md", std::string(limit + 1, 'x'));
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), "This note exceeds the 20 MiB limit.");
  auto listed = drafts.list();
  // After a refused keep there is no draft: list either fails because nothing was created or
  // returns an empty list.
  EXPECT_TRUE(!listed || listed->empty());
  auto at_limit = drafts.keep("/n", "Big.md", std::string(limit, 'x'));
  EXPECT_TRUE(at_limit) << at_limit.error();
}

TEST(RecoveredDrafts, ForgetsOnlyItsOwnDrafts) {
  TempFolder data;
  data.write("secret.md", "not a draft");
  RecoveredDrafts drafts(data / "recovered");
  // Ids that climb out, are empty, are hidden, are nested or have another extension are all
  // refused, and the file one level up stays as it was.
  for (const char* id : {"../secret.md", "", ".hidden.md", "sub/x.md", "draft.txt"}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(drafts.forget(id));
  }
  EXPECT_EQ(data.read("secret.md"), "not a draft");
  auto listed = drafts.list();
  ASSERT_TRUE(listed);
  EXPECT_TRUE(listed->empty());
}

TEST(RecoveredDrafts, NamesTheFileAfterTheNoteEvenWhenItsNameIsOdd) {
  TempFolder data;
  RecoveredDrafts drafts(data / "recovered");
  // Names that are hidden, have an upper-case extension or hold ':' and '\' still give a file name
  // that is not hidden and contains neither character.
  for (const char* path : {"a/.hidden.md", "notes.MARKDOWN", "we:ird\\name.md"}) {
    SCOPED_TRACE(path);
    auto kept = drafts.keep("/n", path, "x");
    ASSERT_TRUE(kept) << kept.error();
    const std::string name = std::filesystem::path(*kept).filename().string();
    EXPECT_NE(name[0], '.');
    EXPECT_EQ(name.find_first_of(":\\"), std::string::npos);
  }
  auto listed = drafts.list();
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->size(), 3u);
}

}  // namespace
}  // namespace fernleaf
