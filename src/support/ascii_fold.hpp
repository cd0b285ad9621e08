#pragma once
// ASCII letter case, the one fold every byte-wise comparison uses (file
// kinds, reserved device names, the search's fast path). Other bytes pass
// unchanged, so UTF-8 text stays UTF-8.

#include <string_view>

namespace fernleaf {

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

// True when `text` equals `lower` (already lower case) with ASCII case ignored.
constexpr bool equals_ascii_folded(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (ascii_lower(text[i]) != lower[i]) return false;
  return true;
}

}  // namespace fernleaf
