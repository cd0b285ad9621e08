#include "files/file_kinds.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "support/ascii_fold.hpp"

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

// The one table of file kinds: extension, the kind the page is told, and
// the type an asset is served as.
struct KindRow {
  std::string_view extension;
  std::string_view page_kind;
  std::string_view mime;  // empty for a note
};
constexpr std::array<KindRow, 7> kKinds{{
    {"md", "markdown", ""},
    {"markdown", "markdown", ""},
    {"pdf", "pdf", "application/pdf"},
    {"svg", "image", "image/svg+xml"},
    {"png", "image", "image/png"},
    {"jpg", "image", "image/jpeg"},
    {"jpeg", "image", "image/jpeg"},
}};

const KindRow* row_of(std::string_view path) {
  const auto ext = extension(path);
  if (!ext) return nullptr;
  for (const KindRow& row : kKinds)
    if (equals_ascii_folded(*ext, row.extension)) return &row;
  return nullptr;
}

std::optional<std::string_view> mime_of(std::string_view path) {
  const KindRow* row = row_of(path);
  if (row == nullptr || row->mime.empty()) return std::nullopt;
  return row->mime;
}

bool markdown_extension(std::string_view path) {
  const KindRow* row = row_of(path);
  return row != nullptr && row->mime.empty();
}

}  // namespace

FileKind kind_of(std::string_view path) {
  const KindRow* row = row_of(path);
  if (row == nullptr) return FileKind::Other;
  return row->mime.empty() ? FileKind::Note : FileKind::Asset;
}

std::string_view page_kind(std::string_view path) {
  const KindRow* row = row_of(path);
  return row == nullptr ? std::string_view{} : row->page_kind;
}

bool markdown(const std::filesystem::path& path) { return markdown_extension(path.native()); }

std::optional<std::string> asset_mime(const std::filesystem::path& path) {
  const auto mime = mime_of(path.native());
  if (!mime) return std::nullopt;
  return std::string(*mime);
}

}  // namespace fernleaf::files
