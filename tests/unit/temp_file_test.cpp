/*
 * Tests write_file_atomically and TempFile in a TempFolder: a successful write replaces the target
 * with mode 0600, and a failed or refused move leaves the target as it was with no temporary file
 * beside it.
 */
#include <gtest/gtest.h>

#include "support/temp_file.hpp"
#include "temp_folder.hpp"

namespace fernleaf {
namespace {

TEST(TempFileTest, ReplacesTheTargetAtomicallyWithMode0600) {
  TempFolder temp;
  temp.write("target.json", "old");
  ASSERT_TRUE(write_file_atomically(temp / "target.json", "new").ok());
  EXPECT_EQ(temp.read("target.json"), "new");
  EXPECT_EQ(temp.mode("target.json"), 0600u);
  EXPECT_EQ(temp.names(), std::set<std::string>{"target.json"});
}

TEST(TempFileTest, FailuresLeaveNoTemporaryFileBehind) {
  TempFolder temp;
  temp.folder("taken/child");  // a non-empty folder cannot be replaced by a file
  auto moved = write_file_atomically(temp / "taken", "data");
  EXPECT_EQ(moved.error(), "failed to persist temporary file: Is a directory (os error 21)");
  EXPECT_EQ(temp.names(), std::set<std::string>{"taken"});

  auto created = TempFile::create_in(temp / "missing");
  ASSERT_FALSE(created.ok());
  // The error names the path the temporary file was to take, a ".tmp" name inside the missing
  // folder.
  EXPECT_TRUE(created.error().starts_with("No such file or directory (os error 2) at path \"" +
                                          (temp / "missing/.tmp").string()))
      << created.error();
}

TEST(TempFileTest, ExclusiveMoveNeverReplacesAnything) {
  TempFolder temp;
  temp.write("exists.md", "keep");
  auto file = TempFile::create_in(temp.path());
  ASSERT_TRUE(file.ok());
  ASSERT_TRUE(file->write_all("new").ok());
  // persist_noclobber refuses an existing name with EEXIST instead of replacing it; the next
  // checks show the old content kept and no temporary file in the folder.
  EXPECT_EQ(file->persist_noclobber("exists.md").error(), "File exists (os error 17)");
  EXPECT_EQ(temp.read("exists.md"), "keep");
  EXPECT_EQ(temp.names(), std::set<std::string>{"exists.md"});
}

}  // namespace
}  // namespace fernleaf
