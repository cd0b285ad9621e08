/*
 * Checks portable_relative against a table of relative paths: every segment must be non-empty and
 * must not be ".", "..", end in a dot or space, hold a control character or one of <>:"\|?*, or
 * use a reserved device name before its first dot. So con.md and Aux.notes.md fail, while
 * console.md, COM0.md, COM10.md and nul-list.md pass.
 */
#include "files/name_rules.hpp"

#include <gtest/gtest.h>

#include <string>

namespace fernleaf::files {
namespace {

TEST(NameRules, EverySegmentMustBePortable) {
  struct Case {
    std::string relative;
    bool portable;
  } cases[] = {
      {"Ideas.md", true},     {"Projects/2024/Plan.md", true},
      {"draft .md", true},    {"Émoji 😀 Ünïcode.md", true},
      {"console.md", true},   {"COM0.md", true},
      {"COM10.md", true},     {"nul-list.md", true},
      {"LPT.md", true},       {"", false},
      {"/Ideas.md", false},   {"Ideas.md/", false},
      {"a//b.md", false},     {"Notes./a.md", false},
      {"a /b.md", false},     {"draft.md.", false},
      {"./a.md", false},      {"../a.md", false},
      {"a\tb.md", false},     {"a\x7F.md", false},
      {"a\u0085b.md", false},  // C1 control
      {"a\u00A0b.md", true},   // first character after the C1 block
      {"a<b.md", false},      {"a>b.md", false},
      {"a:b.md", false},      {"a\"b.md", false},
      {"a\\b.md", false},     {"a|b.md", false},
      {"what?.md", false},    {"a*.md", false},
      {"con.md", false},      {"Aux.notes.md", false},
      {"lpt1.md", false},     {"Com9/a.md", false},
      {"PRN", false},         {"nul.md", false},
  };
  // SCOPED_TRACE names the path, so a failure shows which row broke.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relative);
    EXPECT_EQ(portable_relative(c.relative), c.portable);
  }
}

}  // namespace
}  // namespace fernleaf::files
