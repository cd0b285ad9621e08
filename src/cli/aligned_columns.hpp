#pragma once
// Rows of text cells written as aligned columns: every column but the last
// padded with spaces to its widest cell, two spaces between columns, no
// trailing blanks. Widths count characters (code points), so names with
// accents line up; a wide script's characters may still stand out.

#include <cstdio>
#include <string>
#include <vector>

namespace fernleaf {

class AlignedColumns {
 public:
  void add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }
  bool empty() const { return rows_.empty(); }
  // Every row, one line each.
  void write(std::FILE* out) const;

 private:
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace fernleaf
