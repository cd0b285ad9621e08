#include "host/own_writes.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_folder.hpp"

namespace fernleaf {
namespace {

namespace fs = std::filesystem;

// A place this app emptied or filled by a move is its own only while it is
// as the move left it: another program's file at the emptied name, or its
// change of the moved file, is an outside change.
TEST(OwnWritesTest, MovedPlacesAreOwnUntilSomethingElseChangesThem) {
  struct Case {
    const char* name;
    void (*after)(const TempFolder&);  // what happens once the move is recorded
    bool own;
  };
  const Case cases[] = {
      {"nothing else", [](const TempFolder&) {}, true},
      {"another file takes the old name", [](const TempFolder& t) { t.write("Old.md", "someone else's"); }, false},
      {"another program rewrites the moved file", [](const TempFolder& t) { t.write("New.md", "changed text"); }, false},
      {"another program moves it on", [](const TempFolder& t) { fs::rename(t / "New.md", t / "Third.md"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    temp.write("Old.md", "text");
    fs::rename(temp / "Old.md", temp / "New.md");
    OwnWrites own;
    own.removed(temp / "Old.md");
    own.placed(temp / "New.md");
    c.after(temp);
    EXPECT_EQ(own.only_own(ChangeNotice{ChangeKind::Remove, {temp / "Old.md"}}) &&
                  own.only_own(ChangeNotice{ChangeKind::Create, {temp / "New.md"}}),
              c.own);
    // A path it never recorded is never its own.
    EXPECT_FALSE(own.only_own(ChangeNotice{ChangeKind::Create, {temp / "Other.md"}}));
  }
}

}  // namespace
}  // namespace fernleaf
