#pragma once
// Paths cross into JSON as UTF-8 text with invalid bytes replaced by U+FFFD.

#include <filesystem>
#include <string>
#include <string_view>

namespace fernleaf {

std::string path_text(const std::filesystem::path& path);

// The same for a path held as raw bytes, where building a
// std::filesystem::path for each of many files would cost more than the
// conversion itself (the folder walk).
std::string native_path_text(std::string_view native);

// Quoted the way a path is shown inside messages: "\"/a/b\"", with quotation
// marks and backslashes escaped.
std::string quoted_path(const std::filesystem::path& path);

}  // namespace fernleaf
