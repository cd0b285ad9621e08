#pragma once
// What a search looks for: the query trimmed of Unicode white space and
// lower-cased. A line matches when its lower-cased form contains the term. Most text is ASCII, so
// the term is sought case-insensitively in the raw bytes wherever that provably gives the same
// answer as lower-casing first, and the Unicode lower-casing runs only on the lines that need it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fernleaf::files {

// The lines of a text that match a term: the first as stored (not
// lower-cased, not trimmed) and how many there are. Lines end at LF; a CR
// directly before the LF is not part of the line.
struct MatchingLines {
  std::string_view first;
  uint32_t count = 0;
};

class SearchTerm {
 public:
  explicit SearchTerm(std::string_view query);

  // An empty term means no search: everything matches.
  bool empty() const { return term_.empty(); }
  const std::string& text() const { return term_; }

  // The lines of `text` whose lower-cased form contains the term; nothing
  // when none does.
  std::optional<MatchingLines> matching_lines(std::string_view text) const;

 private:
  // Whether `line`, once lower-cased, contains the term.
  bool found_in(std::string_view line) const;
  std::optional<MatchingLines> scan_lines(std::string_view text) const;

  std::string term_;
  bool ascii_ = true;
  // The term holds a letter that a non-ASCII character lower-cases into
  // ("K" KELVIN SIGN becomes "k", "İ" becomes "i" + U+0307), so text holding
  // one of those characters must take the Unicode way.
  bool reachable_from_non_ascii_ = false;
  bool has_line_break_ = false;
};

// Position of the first occurrence of `needle` (ASCII, lower case) in
// `haystack` with ASCII letters of the haystack folded to lower case; npos
// when there is none.
size_t find_ascii_folded(std::string_view haystack, std::string_view needle);

}  // namespace fernleaf::files
