/*
 * Converts paths to UTF-8 text, with invalid bytes replaced, and quotes them for messages.
 */
#include "support/path_text.hpp"

#include "support/utf8.hpp"

namespace fernleaf {

std::string path_text(const std::filesystem::path& path) { return native_path_text(path.native()); }

std::string native_path_text(std::string_view native) { return utf8_lossy(native); }

// Example: the path a/"b becomes "a/\"b", quotes included.
std::string quoted_path(const std::filesystem::path& path) {
  std::string out = "\"";
  for (char c : path_text(path)) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

}  // namespace fernleaf
