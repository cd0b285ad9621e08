/*
 * Checks that the text helpers trim only Unicode White_Space, lower-case a whole string in the
 * root locale, and cut to a number of code points rather than bytes.
 */
#include "support/unicode_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace fernleaf {
namespace {

// Only the runs at both ends go and inner white space survives, so a string of nothing but white
// space becomes empty.
TEST(UnicodeText, TrimsUnicodeWhiteSpaceOnly) {
  struct Case {
    std::string input, expected;
  } cases[] = {
      {"  Plan \r\n", "Plan"},
      {"\t\v\fword\f", "word"},
      {"\u00A0\u3000inner  space\u2028\u0085", "inner  space"},
      {"\u200Bzero width\u200B", "\u200Bzero width\u200B"},  // not White_Space
      {" \u00A0 ", ""},
      {"", ""},
      {"\xE9 ", "\xE9"},  // an ill-formed byte is kept, not trimmed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(trim_white_space(c.input), c.expected);
  }
}

// An ill-formed byte comes out as U+FFFD rather than as itself.
TEST(UnicodeText, LowerCasesTheWholeStringWithTheRootLocale) {
  struct Case {
    std::string input, expected;
  } cases[] = {
      {"Projects/PLAN.md", "projects/plan.md"},
      {"ÀÉÎ Øre", "àéî øre"},
      {"İstanbul", "i\u0307stanbul"},  // one character becomes two
      {"ΟΔΟΣ ΣΑ", "οδος σα"},          // final sigma needs the context
      {"\u212A", "k"},                 // KELVIN SIGN
      {"ẞ", "ß"},
      {"TITLE \xE9", "title \uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(to_lower(c.input), c.expected);
  }
}

// multi is 200 two-byte "é", so 180 code points are the first 360 bytes. A four-byte emoji counts
// as one code point.
TEST(UnicodeText, CutsAfterCodePointsNotBytes) {
  const std::string multi = [] {
    std::string s;
    for (int i = 0; i < 200; ++i) s += "é";
    return s;
  }();
  EXPECT_EQ(first_code_points("abcdef", 3), "abc");
  EXPECT_EQ(first_code_points("ab", 3), "ab");
  EXPECT_EQ(first_code_points("a😀b", 2), "a😀");
  EXPECT_EQ(first_code_points(multi, 180), multi.substr(0, 360));
  EXPECT_EQ(first_code_points("", 180), "");
}

}  // namespace
}  // namespace fernleaf
