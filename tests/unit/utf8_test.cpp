#include "support/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace fernleaf {
namespace {

std::string hex(const std::string& bytes) {
  std::string out;
  char buffer[4];
  for (unsigned char c : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X ", c);
    out += buffer;
  }
  return out;
}

TEST(Utf8, AcceptsOnlyWellFormedSequences) {
  // Long ASCII runs before the interesting byte take the eight-byte fast path.
  const std::string run(21, 'a');
  struct Case {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ASCII text", true},
      {"\xEF\xBB\xBF"
       "bom",
       true},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
      {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
      {std::string("nul\0inside", 10), true},
      {"caf\xE9", false},           // Latin-1
      {"\x80", false},              // stray continuation byte
      {"\xC0\xAF", false},          // overlong "/"
      {"\xE0\x80\x80", false},      // overlong
      {"\xED\xA0\x80", false},      // encoded surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"cut \xE2\x82", false},  // truncated at the end
      {run + "\xE9" + run, false},
      {run + "\xC3\xA9" + run, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(hex(c.bytes));
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
  }
}

TEST(Utf8, LossyReplacesEachMaximalIllFormedPart) {
  struct Case {
    std::string bytes, expected;
  } cases[] = {
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"caf\xE9.md", "caf\uFFFD.md"},
      {"\xE2\x82"
       "A",
       "\uFFFD"
       "A"},  // one replacement for the cut sequence
      {"\xF0\x9F\x98", "\uFFFD"},
      {"\xC0\xAF", "\uFFFD\uFFFD"},  // C0 never starts a sequence
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(hex(c.bytes));
    EXPECT_EQ(utf8_lossy(c.bytes), c.expected);
  }
}

// Long answers go to the page in pieces; a piece never ends inside a character.
TEST(Utf8, PrefixLengthNeverCutsACharacter) {
  const std::string four = "\xF0\x9F\x99\x82";  // U+1F642
  struct Case {
    std::string text;
    size_t limit;
    size_t expected;
  };
  const Case cases[] = {
      {"plain", 3, 3},
      {"short", 10, 5},
      {"ab" + four + "c", 2, 2},
      {"ab" + four + "c", 3, 2},
      {"ab" + four + "c", 5, 2},
      {"ab" + four + "c", 6, 6},
      {"a\xC3\xA9", 2, 1},
      {four + "x", 2, 2},                  // nothing would be left: cut at the limit
      {"\x80\x80\x80\x80\x80\x80", 5, 5},  // not UTF-8: cut at the limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(hex(c.text) + "limit " + std::to_string(c.limit));
    EXPECT_EQ(utf8_prefix_length(c.text, c.limit), c.expected);
  }
}

}  // namespace
}  // namespace fernleaf
