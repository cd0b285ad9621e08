#pragma once
// Everything below a folder as one sorted text, "name" for a file (with its
// bytes after " = ") and "name/" for a folder, so that a test compares a
// whole tree before and after an operation in one line.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace fernleaf {

inline std::string tree_listing(const std::filesystem::path& root) {
  std::set<std::string> lines;
  for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator();
       ++it) {
    const std::string relative = it->path().lexically_relative(root).string();
    if (it->is_symlink()) {
      lines.insert(relative + " -> " + std::filesystem::read_symlink(it->path()).string());
      it.disable_recursion_pending();
    } else if (it->is_directory()) {
      lines.insert(relative + "/");
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      lines.insert(relative + " = " + std::string(std::istreambuf_iterator<char>(in), {}));
    }
  }
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

}  // namespace fernleaf
