#include "cli/aligned_columns.hpp"

#include <algorithm>

namespace fernleaf {
namespace {

size_t characters(const std::string& text) {
  // Every byte that does not continue a UTF-8 sequence starts a character.
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

void AlignedColumns::write(std::FILE* out) const {
  std::vector<size_t> widths;
  for (const auto& row : rows_) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (size_t column = 0; column + 1 < row.size(); ++column)
      widths[column] = std::max(widths[column], characters(row[column]));
  }
  std::string text;
  for (const auto& row : rows_) {
    // The last cells that are empty take no room at all.
    size_t used = row.size();
    while (used > 0 && row[used - 1].empty()) --used;
    for (size_t column = 0; column < used; ++column) {
      text += row[column];
      if (column + 1 < used) text.append(widths[column] - characters(row[column]) + 2, ' ');
    }
    text.push_back('\n');
    if (text.size() >= 1 << 16) {
      std::fwrite(text.data(), 1, text.size(), out);
      text.clear();
    }
  }
  std::fwrite(text.data(), 1, text.size(), out);
}

}  // namespace fernleaf
