#include "files/file_kinds.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace fernleaf::files {
namespace {

// The final component the way a path parser sees it: repeated and trailing
// "/" and inner "." segments do not count, and ".." has no name.
std::optional<std::string_view> final_component(std::string_view path) {
  while (!path.empty()) {
    const size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (last.empty() || last == ".") {
      if (slash == std::string_view::npos) return std::nullopt;  // a lone "."
      path = path.substr(0, slash);
      continue;
    }
    if (last == "..") return std::nullopt;
    return last;
  }
  return std::nullopt;
}

// Text after the last "."; a name whose only "." leads it (".md") has none,
// and a name that ends with "." has an empty one.
std::optional<std::string_view> extension(std::string_view path) {
  const auto name = final_component(path);
  if (!name) return std::nullopt;
  const size_t dot = name->rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name->substr(dot + 1);
}

bool equals_ascii_folded(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    if (c != lower[i]) return false;
  }
  return true;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kAssetTypes{{
    {"pdf", "application/pdf"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
}};

std::optional<std::string_view> mime_of(std::string_view path) {
  const auto ext = extension(path);
  if (!ext) return std::nullopt;
  for (const auto& [suffix, mime] : kAssetTypes)
    if (equals_ascii_folded(*ext, suffix)) return mime;
  return std::nullopt;
}

bool markdown_extension(std::string_view path) {
  const auto ext = extension(path);
  return ext && (equals_ascii_folded(*ext, "md") || equals_ascii_folded(*ext, "markdown"));
}

}  // namespace

FileKind kind_of(std::string_view path) {
  if (markdown_extension(path)) return FileKind::Note;
  return mime_of(path) ? FileKind::Asset : FileKind::Other;
}

bool markdown(const std::filesystem::path& path) { return markdown_extension(path.native()); }

std::optional<std::string> asset_mime(const std::filesystem::path& path) {
  const auto mime = mime_of(path.native());
  if (!mime) return std::nullopt;
  return std::string(*mime);
}

}  // namespace fernleaf::files
