/*
 * Checks names one segment at a time. portable_relative splits on "/" and hands each piece, empty
 * ones included, to portable_name, which scans the bytes for control characters and forbidden
 * punctuation, then tests the part before the first "." against the reserved device names.
 */
#include "files/name_rules.hpp"

#include <array>
#include <string>

#include "support/ascii_fold.hpp"

namespace fernleaf::files {
namespace {

bool reserved_device(std::string_view stem) {
  static constexpr std::array<std::string_view, 4> kPlain{"CON", "PRN", "AUX", "NUL"};
  std::string upper(stem);
  for (char& c : upper)
    c = ascii_upper(c);
  for (std::string_view name : kPlain)
    if (upper == name) return true;
  // Only one digit from 1 to 9 counts, so "COM0" and "COM10" pass.
  return upper.size() == 4 &&
         (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) && upper[3] >= '1' &&
         upper[3] <= '9';
}

}  // namespace

bool portable_name(std::string_view segment) {
  if (segment.empty()) return false;
  if (segment.back() == ' ' || segment.back() == '.') return false;
  for (size_t i = 0; i < segment.size(); ++i) {
    const auto byte = static_cast<unsigned char>(segment[i]);
    if (byte < 0x20 || byte == 0x7F) return false;
    // U+0080-U+009F are encoded as C2 80 to C2 9F.
    if (byte == 0xC2 && i + 1 < segment.size()) {
      const auto next = static_cast<unsigned char>(segment[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return false;
    }
    if (std::string_view("<>:\"\\|?*").find(static_cast<char>(byte)) != std::string_view::npos)
      return false;
  }
  // Without a "." find gives npos and substr takes the whole name, so both "nul" and "nul.md" are
  // refused.
  return !reserved_device(segment.substr(0, segment.find('.')));
}

bool portable_relative(std::string_view relative) {
  size_t start = 0;
  while (true) {
    const size_t end = relative.find('/', start);
    // With end at npos the length npos takes the rest; "a//b" yields an empty middle segment,
    // which fails.
    if (!portable_name(relative.substr(start, end == std::string_view::npos ? end : end - start)))
      return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

}  // namespace fernleaf::files
