#pragma once
// Paths cross into JSON as UTF-8 text with invalid bytes replaced by U+FFFD.

#include <filesystem>
#include <string>

namespace fernleaf {

std::string path_text(const std::filesystem::path& path);

// Quoted the way a path is shown inside messages: "\"/a/b\"", with quotation
// marks and backslashes escaped.
std::string quoted_path(const std::filesystem::path& path);

}  // namespace fernleaf
