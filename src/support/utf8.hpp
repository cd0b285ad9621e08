#pragma once
// Strict UTF-8 validation and lossy conversion, shared by note reading and by
// every place that turns a path into text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fernleaf {

// True when `bytes` is well-formed UTF-8: no stray continuation bytes,
// overlong forms, encoded surrogates, truncated sequences or values above
// U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// `bytes` with every maximal ill-formed subsequence replaced by U+FFFD (the
// W3C/Unicode "substitution of maximal subparts" practice).
std::string utf8_lossy(std::string_view bytes);

// The length of the longest start of `text`, at most `limit` bytes, that does
// not cut a character in two; where that would leave nothing, or `text` is
// not UTF-8 there, `limit` itself. Long text is sent in pieces this long.
size_t utf8_prefix_length(std::string_view text, size_t limit);

// The byte position in valid UTF-8 `text` of the character that starts
// `units` UTF-16 code units in (the unit the page counts string positions
// in); none when that lies past the end or inside a character.
std::optional<size_t> byte_offset_of_utf16(std::string_view text, uint64_t units);

}  // namespace fernleaf
