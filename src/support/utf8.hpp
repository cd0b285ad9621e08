#pragma once
// Strict UTF-8 validation and lossy conversion, shared by note reading and by
// every place that turns a path into text.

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

}  // namespace fernleaf
