/*
 * Tests how file names made by sync tools are recognised: conflict_copy_name maps a conflict copy
 * back to the file it copies and the conflict's date, and sync_temp_file_name flags Syncthing's
 * temporary files. Both are checked against tables of real forms and of ordinary names that only
 * resemble them.
 */
#include "files/sync_tool_names.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace fernleaf::files {
namespace {

// A name and what conflict_copy_name should give: the original name with its extension kept as
// written, so "scan….PDF" stays "scan.PDF", and the date as YYYY-MM-DD, so "20240105" becomes
// "2024-01-05"; nullopt when it is no copy.
struct NameCase {
  const char* name;
  std::optional<ConflictName> copy;
};

TEST(ConflictCopyName, TellsWhichFileANameIsACopyOf) {
  // The near misses pin how strict the match is: a lowercase Syncthing id, a date without zero
  // padding, a time with a colon, a Dropbox owner without 's, or an empty name before the marker
  // are all rejected.
  const NameCase cases[] = {
      // Syncthing
      {"Plan.sync-conflict-20240105-142233-ABCDEF1.md", ConflictName{"Plan.md", "2024-01-05"}},
      {"Meeting notes.sync-conflict-20231230-090000-7QX2LMN.markdown",
       ConflictName{"Meeting notes.markdown", "2023-12-30"}},
      {"scan.sync-conflict-20240301-101010-ZZZZZZZ.PDF", ConflictName{"scan.PDF", "2024-03-01"}},
      {"v1.2 release.sync-conflict-20240105-142233-ABCDEF1.md", ConflictName{"v1.2 release.md", "2024-01-05"}},
      // Nextcloud and ownCloud
      {"Plan (conflicted copy 2024-01-05 142233).md", ConflictName{"Plan.md", "2024-01-05"}},
      {"Reise (Ideen) (conflicted copy 2022-11-02 071500).md", ConflictName{"Reise (Ideen).md", "2022-11-02"}},
      // Dropbox, its numbered forms, a machine's name and a typographic apostrophe
      {"Plan (Jane's conflicted copy 2024-01-05).md", ConflictName{"Plan.md", "2024-01-05"}},
      {"Plan (Jane's conflicted copy 2024-01-05 (1)).md", ConflictName{"Plan.md", "2024-01-05"}},
      {"Plan (Jane's conflicted copy 2024-01-05 (12)).md", ConflictName{"Plan.md", "2024-01-05"}},
      {"Todo (Jane Doe's MacBook Pro's conflicted copy 2021-06-30).md", ConflictName{"Todo.md", "2021-06-30"}},
      {"Todo (Jane\u2019s conflicted copy 2021-06-30).md", ConflictName{"Todo.md", "2021-06-30"}},
      // Not copies: ordinary names that look a little like one
      {"Plan.md", std::nullopt},
      {"How to resolve a conflicted copy.md", std::nullopt},
      {"Plan (conflicted copy).md", std::nullopt},
      {"Plan (conflicted copy 2024-1-5).md", std::nullopt},
      {"Plan (Jane conflicted copy 2024-01-05).md", std::nullopt},
      {"Plan (conflicted copy 2024-01-05 14:22).md", std::nullopt},
      {"Plan.sync-conflict-2024-01-05.md", std::nullopt},
      {"Plan.sync-conflict-20240105-142233-abcdef1.md", std::nullopt},
      {".sync-conflict-20240105-142233-ABCDEF1.md", std::nullopt},
      {"sync-conflict-20240105-142233-ABCDEF1.md", std::nullopt},
      {"(conflicted copy 2024-01-05).md", std::nullopt},
  };
  for (const NameCase& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(conflict_copy_name(test.name), test.copy);
  }
}

TEST(SyncTempFileName, KnowsSyncthingsTemporaryFiles) {
  // Either prefix, ".syncthing." or "~syncthing~", with a ".tmp" suffix counts, but
  // ".syncthing..tmp" has nothing between them and is rejected, as is a name missing either part.
  const std::pair<const char*, bool> cases[] = {
      {".syncthing.Plan.md.tmp", true},
      {"~syncthing~Plan.md.tmp", true},
      {".syncthing.a b (1).md.tmp", true},
      {".syncthing..tmp", false},
      {".syncthing.Plan.md", false},
      {"syncthing.Plan.md.tmp", false},
      {"Plan.md.tmp", false},
      {"Plan.md", false},
  };
  for (const auto& [name, temporary] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(sync_temp_file_name(name), temporary);
  }
}

}  // namespace
}  // namespace fernleaf::files
