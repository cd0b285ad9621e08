#pragma once
// Unicode white-space trimming and lower-casing, applied the same way to
// search queries, paths and note lines. Both take the fast way for ASCII text,
// which is what most lines are.

#include <cstddef>
#include <string>
#include <string_view>

namespace fernleaf {

// True when every byte is below 0x80.
bool is_ascii(std::string_view text);

// `text` without leading and trailing characters of the Unicode White_Space
// property (tab, line feed, CR, space, NBSP, U+2028, U+3000, ...). Expects
// UTF-8; an ill-formed byte is never treated as white space.
std::string_view trim_white_space(std::string_view text);

// The full default lower-case mapping of the whole string with the root
// locale: one character may become several ("İ" becomes "i̇") and Greek capital
// sigma becomes final "ς" at the end of a word. Ill-formed UTF-8 becomes
// U+FFFD.
std::string to_lower(std::string_view text);

// The longest prefix of UTF-8 `text` that holds at most `count` code points.
std::string_view first_code_points(std::string_view text, size_t count);

}  // namespace fernleaf
