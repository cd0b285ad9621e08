#include "files/search_term.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/unicode_text.hpp"

namespace fernleaf::files {
namespace {

TEST(FindAsciiFolded, FindsTheFirstCaseInsensitiveOccurrence) {
  const std::string filler(37, '.');  // pushes hits across 16-byte blocks
  struct Case {
    std::string haystack, needle;
    size_t expected;
  } cases[] = {
      {"Hello World", "world", 6},
      {"HELLO", "hello", 0},
      {"abc", "abcd", std::string::npos},
      {"", "a", std::string::npos},
      {"x", "x", 0},
      {"@[\\]^", "`{|}~", std::string::npos},  // only letters fold
      {"`{|}~", "`{|}~", 0},
      {filler + "NeEdLe" + filler, "needle", 37},
      {filler + "needl" + filler + "NEEDLE", "needle", 79},
      {filler + "Q", "q", 37},
      {std::string(15, 'a') + "ab", "ab", 15},
      {"caf\xC3\xA9 CAF\xC3\x89", "caf\xC3\xA9", 0},  // other bytes compare as they are
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.haystack + " / " + c.needle);
    EXPECT_EQ(find_ascii_folded(c.haystack, c.needle), c.expected);
  }
}

TEST(SearchTerm, FindsTheFirstMatchingLineAsStoredAndCountsTheMatchingLines) {
  struct Case {
    std::string query, text;
    std::optional<std::string> line;
    uint32_t count = 0;
  } cases[] = {
      {"  Plan\t", "intro\r\n  Our PLAN\r\nplan again\n", "  Our PLAN", 2},
      {"plan", "no\nmatch\n", std::nullopt},
      {"last", "first\nthe LAST line", "the LAST line", 1},
      {"end", "lone\rCR end\r", "lone\rCR end\r", 1},  // a CR not before LF stays
      {"", "anything", std::nullopt},
      {"ünï", "plain\nÜNÏCODE\n", "ÜNÏCODE", 1},
      {"ünï", "plain ascii only\n", std::nullopt},
      {"ünï", "ÜNÏ and ünï\nplain\nünï at the end", "ÜNÏ and ünï", 2},
      {"kit", "\u212AIT first\nkit\n", "\u212AIT first", 2},  // KELVIN SIGN lower-cases to k
      {"kit", "kit first\n\u212AIT\n", "kit first", 2},
      // A line with several hits counts once; a hit that ends its line or the text counts too.
      {"ab", "abab AB\nnone\nxab\nab", "abab AB", 3},
      {"ab", "x\n\nAB\r\n\r\nab\r\n", "AB", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query + " in " + c.text);
    const auto lines = SearchTerm(c.query).matching_lines(c.text);
    EXPECT_EQ(lines ? std::optional<std::string>(lines->first) : std::nullopt, c.line);
    EXPECT_EQ(lines ? lines->count : 0u, c.count);
  }
}

std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The search compares ASCII terms on raw bytes unless a line holds one of the
// two characters below; a Unicode update that adds another would break that.
TEST(SearchTerm, OnlyTwoNonAsciiCharactersLowerCaseIntoAscii) {
  std::string found;
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    for (unsigned char byte : to_lower(utf8(c))) {
      if (byte < 0x80) {
        found += utf8(c);
        break;
      }
    }
  }
  EXPECT_EQ(found, "\u0130\u212A");
}

}  // namespace
}  // namespace fernleaf::files
