/*
 * Tests list(), which walks a notes folder and returns entries (path, name, modified, snippet,
 * matches, conflict) plus warnings, both for a plain listing and for a search. An empty query
 * lists every note and asset without reading any file. A non-empty query is trimmed and compared
 * in lower case, first against the path and then line by line against the text, and the first
 * matching line becomes the snippet. The helpers wrap list, pull out paths or one entry, set
 * timestamps, and recreate the readdir depth-first order that decides ties and which warnings are
 * kept. Two tests take a WalkSnapshot and call select_files and records directly, so that files
 * can change after the walk.
 */
#include "files/listing.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "temp_folder.hpp"

namespace fernleaf::files {
namespace {

namespace fs = std::filesystem;

// The note size limit, 20 MiB, named in the "exceeds" warning; write_zeros makes a file one byte
// past it.
constexpr size_t kLimit = 20 * 1024 * 1024;

// Paths in listing order, so one comparison checks both which entries were listed and how they are
// sorted.
std::vector<std::string> paths(const Listing& listing) {
  std::vector<std::string> out;
  for (const auto& entry : listing.entries) out.push_back(entry.path);
  return out;
}

// On failure this records the error and returns an empty Listing, so the test goes on and fails on
// its expectations instead of calling value() on an error.
Listing listed(const TempFolder& root, const std::string& query) {
  auto listing = list(root.path(), query);
  if (!listing.ok()) ADD_FAILURE() << listing.error();
  return listing.ok() ? std::move(listing.value()) : Listing{};
}

// Linear search; returns nullptr when the path is not listed.
const Entry* find(const Listing& listing, const std::string& path) {
  for (const auto& entry : listing.entries)
    if (entry.path == path) return &entry;
  return nullptr;
}

// Sets access and modification time to the same value. The ASSERT only returns from this helper,
// but gtest still marks the test as failed.
void set_modified(const fs::path& file, time_t seconds, long nanoseconds) {
  const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(ListNotes, AnEmptyFolderHasNothingToSay) {
  TempFolder root;
  const Listing listing = listed(root, "");
  EXPECT_TRUE(listing.entries.empty());
  EXPECT_TRUE(listing.warnings.empty());
}

TEST(ListNotes, ListsNotesAndAssetsSortedByLowerCasedPath) {
  TempFolder root;
  for (const char* file :
       {"cherry.md", "Banana.md", "apple.md", "a.md", "a/b.md", "Scan.PDF", "Report.txt",
        "logo.gif", ".draft.md", "node_modules.md", ".Trash/kept.md", ".config/kept.md",
        ".git/hidden.md", "deep/er/.trash/hidden.md", "x/.obsidian/hidden.md",
        "x/node_modules/hidden.md", "pics/shot.jpeg", "Z/last.markdown"})
    root.write(file, "text");
  // Neither a link to a file nor a link to a folder appears in the expected list, so symbolic
  // links are not followed or listed.
  fs::create_symlink(root / "apple.md", root / "link.md");
  fs::create_symlink(root / "a", root / "linked");
  root.fifo("pipe.md");  // a special file is passed over, without waiting on it

  const Listing listing = listed(root, "");
  // Sorted by lower-cased path: "a.md" comes before "a/b.md" because '.' (0x2E) is below '/'
  // (0x2F). Only folders are skipped by name, so "node_modules.md" stays. The skip match is
  // case-sensitive: ".Trash" is kept and ".trash" is dropped. Report.txt and logo.gif are not
  // listed, while .md, .markdown, .PDF and .jpeg files are.
  const std::vector<std::string> expected = {
      ".config/kept.md", ".draft.md", ".Trash/kept.md", "a.md",           "a/b.md",   "apple.md",
      "Banana.md",       "cherry.md", "node_modules.md", "pics/shot.jpeg", "Scan.PDF", "Z/last.markdown"};
  EXPECT_EQ(paths(listing), expected);
  EXPECT_TRUE(listing.warnings.empty());
  for (const auto& entry : listing.entries) {
    SCOPED_TRACE(entry.path);
    // Without a query no file is read, so no entry has a snippet.
    EXPECT_FALSE(entry.snippet.has_value());
    EXPECT_GT(entry.modified, 0u);
  }
  // name is the last path component, not the relative path.
  EXPECT_EQ(find(listing, "a/b.md")->name, "b.md");
}

// Regression: "café.md" saved in Latin-1 and a real "caf\uFFFD.md" were both
// listed as "caf\uFFFD.md" and both opened the second; "back\\slash.md" was
// listed as "back/slash.md", opened that other file and showed a phantom folder.
TEST(ListNotes, NamesThatCannotRoundTripAreWarningsNotEntries) {
  TempFolder root;
  root.write("caf\xE9.md", "plan in Latin-1");
  root.write("caf\uFFFD.md", "plan, the real one");
  root.write("back\\slash.md", "plan");
  root.write("back/slash.md", "plan, the file the backslash name would open");
  root.write("odd\xFF/inside.md", "plan");
  root.write("a\\b/deep.pdf", "plan");
  root.write("caf\xE9.txt", "not a note, so never mentioned");
  // In a warning, each invalid byte shows as U+FFFD. A bad folder name is reported for the note
  // inside it, and caf\xE9.txt gets no warning because .txt files are not listed at all.
  const std::set<std::string> warnings = {
      "caf\uFFFD.md: Fernleaf cannot open files whose names are not valid UTF-8.",
      "odd\uFFFD/inside.md: Fernleaf cannot open files whose names are not valid UTF-8.",
      "back\\slash.md: Fernleaf cannot open files whose names contain a backslash.",
      "a\\b/deep.pdf: Fernleaf cannot open files whose names contain a backslash.",
  };
  const struct {
    const char* query;
    std::vector<std::string> paths;
  } cases[] = {
      {"", {"back/slash.md", "caf\uFFFD.md"}},
      {"plan", {"back/slash.md", "caf\uFFFD.md"}},
      {"caf", {"caf\uFFFD.md"}},
      {"slash", {"back/slash.md"}},
      {"deep", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const Listing listing = listed(root, c.query);
    EXPECT_EQ(paths(listing), c.paths);
    // The size check catches duplicate warnings that the set comparison below would hide.
    EXPECT_EQ(listing.warnings.size(), warnings.size());
    // The warnings are the same for every query, including "deep", which matches no entry. Names
    // are therefore judged before the query is applied.
    EXPECT_EQ(std::set<std::string>(listing.warnings.begin(), listing.warnings.end()), warnings);
  }
}

TEST(ListNotes, ASkippedNameDoesNotApplyToTheRootItself) {
  TempFolder base;
  base.write("node_modules/inside.md", "x");
  // The root is node_modules itself, and its notes are still listed; the skipped name applies only
  // to folders below the root.
  auto listing = list(base / "node_modules", "");
  ASSERT_TRUE(listing.ok()) << listing.error();
  EXPECT_EQ(paths(*listing), std::vector<std::string>{"inside.md"});
}

// Syncthing keeps every replaced version of a note under ".stversions":
// walked, each old version was searched and its tasks counted as a note.
TEST(ListNotes, SyncthingsVersionFolderIsSkippedLikeTheTrash) {
  TempFolder root;
  for (const char* file : {"Plan.md", ".stversions/Plan~20240105-142233.md", "sub/.stversions/Old~20240105-142233.md",
                           "sub/Old.md", ".STVersions/kept.md", "stversions/kept.md", ".stversions.md"})
    root.write(file, "plan");
  // The skip needs the exact lower-case folder name ".stversions", at any depth. ".STVersions",
  // "stversions" and the file ".stversions.md" are kept, and ".stversions.md" sorts first because
  // '.' is below '/'.
  const std::vector<std::string> expected = {".stversions.md", ".STVersions/kept.md", "Plan.md", "stversions/kept.md",
                                             "sub/Old.md"};
  for (const char* query : {"", "plan"}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(paths(listed(root, query)), expected);
  }
}

// A copy is tied to its original only when the original is listed: in the
// same folder, with exactly its name.
TEST(ListNotes, AConflictCopyNamesItsListedOriginalAndDay) {
  TempFolder root;
  for (const char* file : {"Plan.md", "Plan.sync-conflict-20240105-142233-ABCDEF1.md",
                           "Work/Budget.md", "Work/Budget (conflicted copy 2024-02-03 101500).md",
                           "Work/Budget (Jane's conflicted copy 2024-02-04 (1)).md",
                           "Gone (Jane's conflicted copy 2024-01-05).md", "Work/Plan (conflicted copy 2024-01-05 101500).md",
                           "plan (conflicted copy 2024-01-06 101500).md", "Report.sync-conflict-20240105-142233-ABCDEF1.pdf"})
    root.write(file, "x");
  root.write("Report.txt", "not listed, so not an original");

  const Listing listing = listed(root, "");
  // Both naming styles yield the original's path and the day, so 20240105 becomes "2024-01-05". No
  // tie is made when the original is missing (Gone) or sits in another folder (Work/Plan against
  // the root Plan.md). None is made when the case differs (plan against Plan.md), or when the
  // original is an unlisted type (Report.txt).
  const std::pair<const char*, std::optional<ConflictOf>> expected[] = {
      {"Plan.md", std::nullopt},
      {"Plan.sync-conflict-20240105-142233-ABCDEF1.md", ConflictOf{"Plan.md", "2024-01-05"}},
      {"Work/Budget (conflicted copy 2024-02-03 101500).md", ConflictOf{"Work/Budget.md", "2024-02-03"}},
      {"Work/Budget (Jane's conflicted copy 2024-02-04 (1)).md", ConflictOf{"Work/Budget.md", "2024-02-04"}},
      {"Gone (Jane's conflicted copy 2024-01-05).md", std::nullopt},
      {"Work/Plan (conflicted copy 2024-01-05 101500).md", std::nullopt},
      {"plan (conflicted copy 2024-01-06 101500).md", std::nullopt},
      {"Report.sync-conflict-20240105-142233-ABCDEF1.pdf", std::nullopt},
  };
  for (const auto& [path, conflict] : expected) {
    SCOPED_TRACE(path);
    const Entry* entry = find(listing, path);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->conflict, conflict);
  }
  // A search keeps the tie: the copy matches by its text, the original need not match at all.
  root.write("Plan.sync-conflict-20240105-142233-ABCDEF1.md", "the other machine's words");
  const Listing found = listed(root, "other machine");
  ASSERT_EQ(found.entries.size(), 1u);
  EXPECT_EQ(found.entries[0].conflict, (ConflictOf{"Plan.md", "2024-01-05"}));
}

TEST(ListNotes, ModifiedIsMillisecondsSince1970OrZeroBefore) {
  TempFolder root;
  // 1700000000 s plus 123456789 ns becomes 1700000000123 ms; the nanoseconds below a millisecond
  // are dropped.
  set_modified(root.write("recent.md", "x"), 1700000000, 123456789);
  // One day before 1970 is reported as 0, not as a negative value.
  set_modified(root.write("ancient.md", "x"), -86400, 0);
  // 999999 ns is under one millisecond, so exactly at the epoch the value is also 0.
  set_modified(root.write("epoch.md", "x"), 0, 999999);
  const Listing listing = listed(root, "");
  ASSERT_EQ(listing.entries.size(), 3u);
  EXPECT_EQ(find(listing, "recent.md")->modified, 1700000000123u);
  EXPECT_EQ(find(listing, "ancient.md")->modified, 0u);
  EXPECT_EQ(find(listing, "epoch.md")->modified, 0u);
}

TEST(ListNotes, WalksTreesDeeperThanTheOpenFolderLimit) {
  TempFolder root;
  std::string relative;
  // 45 nested folders named d0 to d44.
  for (int depth = 0; depth < 45; ++depth) relative += "d" + std::to_string(depth) + "/";
  set_modified(root.write(relative + "bottom.md", "needle"), 1600000000, 0);
  // node_modules is still skipped this deep, so the only entry is bottom.md, with or without a
  // search.
  root.write(relative + "node_modules/hidden.md", "needle");
  for (const char* query : {"", "needle"}) {
    SCOPED_TRACE(query);
    const Listing listing = listed(root, query);
    ASSERT_EQ(paths(listing), std::vector<std::string>{relative + "bottom.md"});
    // 1600000000 s becomes 1600000000000 ms.
    EXPECT_EQ(listing.entries[0].modified, 1600000000000u);
  }
}

TEST(ListNotes, FailsOnlyWhenTheFolderIsGone) {
  TempFolder base;
  base.write("file.md", "x");
  // A missing root and a root that is a regular file give the same message.
  for (const char* root : {"missing", "file.md"}) {
    SCOPED_TRACE(root);
    auto listing = list(base / root, "");
    ASSERT_FALSE(listing.ok());
    EXPECT_EQ(listing.error(),
              "Your notes folder is no longer available. Reconnect it or choose another folder.");
  }
}

TEST(SearchNotes, MatchesPathsOrTheFirstMatchingLineWithTheCountOfMatchingLines) {
  TempFolder root;
  root.write("Projects/PLAN.md", "nothing here");
  root.write("Ideas.md", "# Ideas\r\n  Our plan for Q3\r\nplan B\n");
  root.write("Later.md", [] {
    std::string text;
    for (int i = 1; i < 500; ++i) text += "line " + std::to_string(i) + "\n";
    return text + "\tthe PLAN at last\t";
  }());
  root.write("plans/scan.pdf", "binary");
  root.write("other.pdf", "plan inside a pdf");
  root.write("Split.md", "pl\nan\n");
  root.write("Word.md", "planet? no: p l a n");

  // The query is trimmed and compared without regard to case. PLAN.md and plans/scan.pdf match by
  // path and have no snippet. other.pdf holds the word but is not listed, so the text of a PDF is
  // not searched. Split.md does not match, because the word is broken across two lines. Word.md
  // matches because "planet" contains the term.
  const Listing listing = listed(root, "  Plan ");
  EXPECT_EQ(paths(listing), (std::vector<std::string>{"Ideas.md", "Later.md", "plans/scan.pdf",
                                                      "Projects/PLAN.md", "Word.md"}));
  EXPECT_FALSE(find(listing, "Projects/PLAN.md")->snippet.has_value());
  EXPECT_FALSE(find(listing, "plans/scan.pdf")->snippet.has_value());
  EXPECT_EQ(find(listing, "Ideas.md")->snippet, "Our plan for Q3");
  EXPECT_EQ(find(listing, "Later.md")->snippet, "the PLAN at last");
  EXPECT_EQ(find(listing, "Word.md")->snippet, "planet? no: p l a n");
  // How many lines of the text matched: "plan B" is the second in Ideas.md.
  EXPECT_EQ(find(listing, "Ideas.md")->matches, 2u);
  EXPECT_EQ(find(listing, "Later.md")->matches, 1u);
  EXPECT_GT(find(listing, "Ideas.md")->modified, 0u);
  EXPECT_TRUE(listing.warnings.empty());
}

TEST(SearchNotes, SnippetsAreTrimmedAndCutAt180Characters) {
  TempFolder root;
  // The line is 4 + 396 = 400 characters; the leading spaces are trimmed and the rest is cut to
  // its first 180.
  const std::string long_line = "key " + std::string(396, 'x');
  std::string accented;
  for (int i = 0; i < 176; ++i) accented += "é";
  root.write("long.md", "\n   " + long_line + "   \n");
  // The ideographic space and the no-break space are trimmed as whitespace. "KEY " plus 176 é is
  // exactly 180 characters but 356 bytes, so the cut counts characters, not bytes.
  root.write("accented.md", "\u3000KEY " + accented + "\u00A0\n");
  root.write("cr.md", "key\rinside\r\r\n");
  const Listing listing = listed(root, "KEY");
  ASSERT_EQ(listing.entries.size(), 3u);
  EXPECT_EQ(find(listing, "long.md")->snippet, long_line.substr(0, 180));
  EXPECT_EQ(find(listing, "accented.md")->snippet, "KEY " + accented);
  EXPECT_EQ(find(listing, "cr.md")->snippet, "key\rinside");  // only the CR before LF goes
}

TEST(SearchNotes, ComparesUnicodeLowerCaseForms) {
  TempFolder root;
  // Lower-casing ΟΔΟΣ gives a final sigma at the end of the word, so only a query spelled with
  // final sigma matches; the snippet keeps the capitals.
  root.write("greek.md", "ΟΔΟΣ ΚΑΙ ΣΑ\n");
  root.write("kelvin.md", "cold\n300 \u212A\n");
  // İ lower-cases to i followed by a combining dot, so only the query with U+0307 matches.
  root.write("turkish.md", "İstanbul\n");
  // The Kelvin sign lower-cases to 'k', so this line also contains "key" once lower-cased.
  root.write("order.md", "plain KEY later\n\u212Aey first\n");  // the Kelvin line is lower-cased
  root.write("fold.md", "ÉCOLE\n");
  struct Case {
    const char* query;
    std::vector<std::string> paths;
    std::string snippet;  // of the first path
  } cases[] = {
      {"οδος", {"greek.md"}, "ΟΔΟΣ ΚΑΙ ΣΑ"},
      {"ΟΔΟΣ", {"greek.md"}, "ΟΔΟΣ ΚΑΙ ΣΑ"},
      {"οδοσ", {}, ""},  // the capital at the end of a word becomes final sigma
      {"300 k", {"kelvin.md"}, "300 \u212A"},
      {"i\u0307stanbul", {"turkish.md"}, "İstanbul"},
      {"istanbul", {}, ""},
      {"école", {"fold.md"}, "ÉCOLE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const Listing listing = listed(root, c.query);
    ASSERT_EQ(paths(listing), c.paths);
    if (!c.paths.empty()) {
      EXPECT_EQ(listing.entries[0].snippet, c.snippet);
    }
  }
  const Listing key = listed(root, "key");
  ASSERT_EQ(paths(key), std::vector<std::string>{"order.md"});
  // Both lines match "key", but the snippet is the first matching line in file order.
  EXPECT_EQ(key.entries[0].snippet, "plain KEY later");

  const Listing ey = listed(root, "kEY F");
  ASSERT_EQ(paths(ey), std::vector<std::string>{"order.md"});
  // Only the Kelvin line holds "key f" once lower-cased. The snippet shows its original text, with
  // the Kelvin sign kept.
  EXPECT_EQ(ey.entries[0].snippet, "\u212Aey first");
}

// Paths of the notes in the order of a one-by-one depth-first walk.
void walk_order(const fs::path& root, const std::string& relative, std::vector<std::string>& out) {
  // Recurses into each folder as readdir meets it, and collects regular files ending in .md, in
  // the raw order that readdir returns.
  DIR* stream = ::opendir((root / relative).c_str());
  while (const dirent* entry = ::readdir(stream)) {
    const std::string name = entry->d_name;
    const std::string path = relative.empty() ? name : relative + "/" + name;
    if (entry->d_type == DT_DIR && name != "." && name != "..") walk_order(root, path, out);
    if (entry->d_type == DT_REG && name.size() > 3 && name.substr(name.size() - 3) == ".md")
      out.push_back(path);
  }
  ::closedir(stream);
}

TEST(SearchNotes, KeepsTheFirstTenUnreadableNotesInWalkOrder) {
  TempFolder root;
  const std::string folders[] = {"", "f1/", "f2/g/", "f3/g/h/"};
  // The content holds byte 0xE9 without a following byte, which is not valid UTF-8, so a search
  // that reads these notes warns about them.
  for (int i = 0; i < 12; ++i)
    root.write(folders[i % 4] + "bad" + std::to_string(i) + ".md", "caf\xE9 plan");
  for (int i = 0; i < 30; ++i)
    root.write(folders[i % 4] + "good" + std::to_string(i) + ".md", "plan " + std::to_string(i));
  // One byte over the limit, so reading this note gives the size warning instead of a match.
  root.write_zeros("f2/huge.md", kLimit + 1);

  std::vector<std::string> all_notes, expected;
  walk_order(root.path(), "", all_notes);
  for (const auto& path : all_notes) {
    // Good notes never warn. The cap is 10, so after 10 warnings any later bad or huge note is
    // left out.
    if (path.find("good") != std::string::npos || expected.size() == 10) continue;
    expected.push_back(path + (path == "f2/huge.md" ? ": This note exceeds the 20 MiB limit."
                                                    : ": This note is not valid UTF-8 text."));
  }
  const Listing listing = listed(root, "plan");
  EXPECT_EQ(listing.warnings, expected);
  // All 30 good notes match "plan" and are listed; the unreadable notes and the huge one are not.
  EXPECT_EQ(listing.entries.size(), 30u);
  for (const auto& entry : listing.entries)
    EXPECT_NE(entry.path.find("good"), std::string::npos) << entry.path;

  // Without a search nothing is read, so the same notes are listed without complaint.
  const Listing all = listed(root, "");
  // 12 bad + 30 good + 1 huge = 43, because without a search no file is read or judged.
  EXPECT_EQ(all.entries.size(), 43u);
  EXPECT_TRUE(all.warnings.empty());
  // A path match needs no reading either.
  const Listing bad = listed(root, "BAD");
  // The 12 bad notes match "BAD" by path and are not read. huge.md does not match by path, so it
  // is read and gives the one warning.
  EXPECT_EQ(bad.entries.size(), 12u);
  EXPECT_EQ(bad.warnings,
            std::vector<std::string>{"f2/huge.md: This note exceeds the 20 MiB limit."});
}

TEST(SearchNotes, NamesThatCannotRoundTripShareTheWarningCapInWalkOrder) {
  TempFolder root;
  const std::string folders[] = {"", "f1/", "f2/g/"};
  for (int i = 0; i < 7; ++i) {
    root.write(folders[i % 3] + "unreadable" + std::to_string(i) + ".md", "caf\xE9 plan");
    root.write(folders[i % 3] + "name\xFF" + std::to_string(i) + ".md", "plan");
  }
  std::vector<std::string> all_notes, expected;
  walk_order(root.path(), "", all_notes);
  for (const auto& path : all_notes) {
    // 7 unreadable notes and 7 bad names give 14 candidates, and the 10 kept are the first 10 in
    // walk order, whichever kind they are.
    if (expected.size() == 10) break;
    const size_t bad = path.find('\xFF');
    expected.push_back(bad == std::string::npos
                           ? path + ": This note is not valid UTF-8 text."
                           : path.substr(0, bad) + "\uFFFD" + path.substr(bad + 1) +
                                 ": Fernleaf cannot open files whose names are not valid UTF-8.");
  }
  const Listing listing = listed(root, "plan");
  EXPECT_TRUE(listing.entries.empty());
  EXPECT_EQ(listing.warnings, expected);
}

// A kept walk may name notes that are gone by the time a search reads them.
TEST(SearchNotes, NotesGoneSinceTheWalkBecomeWarnings) {
  TempFolder root;
  root.write("sub/deeper/a.md", "plan");
  root.write("sub/b.md", "plan");
  root.write("gone.md", "plan");
  root.write("kept.md", "plan");
  const auto walk = WalkSnapshot::take(root.path());
  fs::remove_all(root / "sub");
  fs::remove(root / "gone.md");
  // Searches a walk taken before the removals, so the search tries to read notes that are gone.
  const Listing listing = records(select_files(walk, root.path(), "plan"));
  EXPECT_EQ(paths(listing), std::vector<std::string>{"kept.md"});
  const std::set<std::string> warnings(listing.warnings.begin(), listing.warnings.end());
  // Each missing note gives a warning made from the OS error text and its errno (2).
  EXPECT_EQ(warnings, (std::set<std::string>{
                          "gone.md: No such file or directory (os error 2)",
                          "sub/b.md: No such file or directory (os error 2)",
                          "sub/deeper/a.md: No such file or directory (os error 2)",
                      }));
}

TEST(SearchNotes, EqualLowerCasePathsKeepTheWalkOrder) {
  TempFolder root;
  for (const char* name : {"Note.md", "note.md", "NOTE.md", "nOTE.md"})
    root.write(name, "shared text");
  std::vector<std::string> expected;
  // All four names are equal once lower-cased, so the sort keeps them in the order the walk met
  // them, for every query.
  walk_order(root.path(), "", expected);
  for (const char* query : {"", "note", "shared"}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(paths(listed(root, query)), expected);
  }
}

TEST(SearchNotes, ATermNeverSpansALineBreak) {
  TempFolder root;
  root.write("two.md", "first\nsecond\r\n");
  // Text is split into lines before matching, so no query holding a line break can match, not even
  // "t\ns", which spans the break.
  for (const char* query : {"first\nsecond", "first\r\nsecond", "t\ns"}) {
    SCOPED_TRACE(query);
    EXPECT_TRUE(listed(root, query).entries.empty());
  }
}

}  // namespace
}  // namespace fernleaf::files
