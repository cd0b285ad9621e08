#include "files/search_term.hpp"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "support/ascii_fold.hpp"
#include "support/unicode_text.hpp"

namespace fernleaf::files {
namespace {

// The only characters outside ASCII whose lower-case form holds an ASCII
// letter (checked against the Unicode tables): U+0130 and U+212A.
constexpr std::string_view kDottedCapitalI = "\xC4\xB0";
constexpr std::string_view kKelvinSign = "\xE2\x84\xAA";

bool holds_ascii_reachable(std::string_view text) {
  return text.find(kDottedCapitalI) != std::string_view::npos ||
         text.find(kKelvinSign) != std::string_view::npos;
}

constexpr char fold(char c) { return ascii_lower(c); }

bool equal_folded(const char* text, std::string_view needle) {
  for (size_t i = 0; i < needle.size(); ++i)
    if (fold(text[i]) != needle[i]) return false;
  return true;
}

// The line of `text` that holds position `pos`.
std::string_view line_around(std::string_view text, size_t pos) {
  const size_t newline_before = pos == 0 ? std::string_view::npos : text.rfind('\n', pos - 1);
  const size_t begin = newline_before == std::string_view::npos ? 0 : newline_before + 1;
  size_t end = text.find('\n', pos);
  if (end == std::string_view::npos) {
    end = text.size();
  } else if (end > begin && text[end - 1] == '\r') {
    --end;
  }
  return text.substr(begin, end - begin);
}

}  // namespace

size_t find_ascii_folded(std::string_view haystack, std::string_view needle) {
  const size_t m = needle.size();
  const size_t n = haystack.size();
  if (m == 0) return 0;
  if (m > n) return std::string_view::npos;
  const char* h = haystack.data();
  size_t i = 0;
#if defined(__SSE2__)
  // Compare the first and the last byte of the needle against 16 positions at
  // once and check the rest only where both agree. For a letter, OR-ing 0x20
  // folds exactly its two cases onto the lower-case byte.
  const auto first = static_cast<unsigned char>(needle[0]);
  const auto last = static_cast<unsigned char>(needle[m - 1]);
  const auto letter = [](unsigned char c) { return c >= 'a' && c <= 'z'; };
  const __m128i first_fold = _mm_set1_epi8(letter(first) ? 0x20 : 0);
  const __m128i last_fold = _mm_set1_epi8(letter(last) ? 0x20 : 0);
  const __m128i first_byte = _mm_set1_epi8(static_cast<char>(first));
  const __m128i last_byte = _mm_set1_epi8(static_cast<char>(last));
  for (; i + m - 1 + 16 <= n; i += 16) {
    const __m128i a =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i)), first_fold);
    const __m128i b =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1)), last_fold);
    unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(a, first_byte), _mm_cmpeq_epi8(b, last_byte))));
    while (bits != 0) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(bits));
      if (m <= 2 || equal_folded(h + at + 1, needle.substr(1, m - 2))) return at;
      bits &= bits - 1;
    }
  }
#endif
  for (; i + m <= n; ++i)
    if (equal_folded(h + i, needle)) return i;
  return std::string_view::npos;
}

SearchTerm::SearchTerm(std::string_view query) : term_(to_lower(trim_white_space(query))) {
  ascii_ = is_ascii(term_);
  reachable_from_non_ascii_ = term_.find_first_of("ik") != std::string::npos;
  has_line_break_ = term_.find('\n') != std::string::npos;
}

bool SearchTerm::found_in(std::string_view line) const {
  if (ascii_ && (!reachable_from_non_ascii_ || is_ascii(line) || !holds_ascii_reachable(line)))
    return find_ascii_folded(line, term_) != std::string_view::npos;
  if (!ascii_ && is_ascii(line)) return false;  // lower-cased ASCII stays ASCII
  return to_lower(line).find(term_) != std::string::npos;
}

std::optional<MatchingLines> SearchTerm::scan_lines(std::string_view text) const {
  std::optional<MatchingLines> found;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) {
      end = text.size();
    } else if (end > begin && text[end - 1] == '\r') {
      --end;
    }
    const std::string_view line = text.substr(begin, end - begin);
    if (found_in(line)) {
      if (!found) found = MatchingLines{line, 0};
      ++found->count;
    }
    begin = next;
  }
  return found;
}

std::optional<MatchingLines> SearchTerm::matching_lines(std::string_view text) const {
  if (empty() || has_line_break_) return std::nullopt;  // no line holds a LF
  // Fast way: for an ASCII term without CR, a case-folded hit in the raw
  // bytes lies inside one line, and the hits are the matching lines, unless
  // the text holds a character that lower-cases into ASCII. After a hit the
  // search goes on from the next line, so that each line counts once.
  if (ascii_ && term_.find('\r') == std::string::npos &&
      (!reachable_from_non_ascii_ || !holds_ascii_reachable(text))) {
    std::optional<MatchingLines> found;
    size_t from = 0;
    while (from < text.size()) {
      const size_t hit = find_ascii_folded(text.substr(from), term_);
      if (hit == std::string_view::npos) break;
      if (!found) found = MatchingLines{line_around(text, from + hit), 0};
      ++found->count;
      const size_t end = text.find('\n', from + hit + term_.size());
      if (end == std::string_view::npos) break;
      from = end + 1;
    }
    return found;
  }
  return scan_lines(text);
}

}  // namespace fernleaf::files
