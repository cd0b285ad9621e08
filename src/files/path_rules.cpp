#include "files/path_rules.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "files/file_kinds.hpp"
#include "support/canonical_path.hpp"
#include "support/os_error.hpp"

namespace fernleaf::files {
namespace {

constexpr const char* kNotRelative = "Use a relative Markdown path inside your notes folder.";

// The named components: empty pieces (repeated or trailing "/") and "."
// segments left out.
std::vector<std::string_view> named_components(std::string_view relative) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view piece = relative.substr(start, end - start);
    if (!piece.empty() && piece != ".") out.push_back(piece);
    start = end + 1;
  }
  return out;
}

}  // namespace

bool ordinary_relative(std::string_view relative) {
  if (relative.empty() || relative.find('\\') != std::string_view::npos) return false;
  if (relative.front() == '/') return false;
  // A leading "." segment ("." alone, "./a.md", ".//a.md") is not a name.
  if (relative == "." || relative.substr(0, 2) == "./") return false;
  const auto components = named_components(relative);
  if (components.empty()) return false;
  for (std::string_view component : components)
    if (component == "..") return false;
  return true;
}

std::filesystem::path join(const std::filesystem::path& root, std::string_view relative) {
  std::string full = root.native();
  if (full.empty() || full.back() != '/') full.push_back('/');
  full.append(relative);
  return full;
}

std::filesystem::path holding_folder(const std::filesystem::path& root, std::string_view relative) {
  auto components = named_components(relative);
  std::string full = root.native();
  if (!components.empty()) components.pop_back();
  for (std::string_view component : components) {
    if (full.empty() || full.back() != '/') full.push_back('/');
    full.append(component);
  }
  return full;
}

Result<std::filesystem::path> canonical_for(const std::filesystem::path& target,
                                            std::string_view relative) {
  auto canonical = canonical_path(target);
  if (!canonical) return fail("Cannot access " + std::string(relative) + ": " + canonical.error());
  return canonical;
}

bool lies_inside(const std::filesystem::path& root, const std::filesystem::path& canonical) {
  const std::string& base = root.native();
  const std::string& candidate = canonical.native();
  if (base.empty()) return false;
  if (candidate.compare(0, base.size(), base) != 0) return false;
  if (candidate.size() == base.size()) return true;
  // "/data/notes2" is not inside "/data/notes"; the root "/" holds everything.
  return base.back() == '/' || candidate[base.size()] == '/';
}

Result<std::filesystem::path> resolve(const std::filesystem::path& root,
                                      const std::string& relative, Existing existing) {
  if (!ordinary_relative(relative) || !markdown(relative)) return fail(kNotRelative);
  std::filesystem::path full = join(root, relative);
  const std::filesystem::path target =
      existing == Existing::Required ? full : holding_folder(root, relative);
  auto canonical = canonical_for(target, relative);
  if (!canonical) return canonical.failure();
  if (!lies_inside(root, *canonical)) return fail("This path points outside your notes folder.");
  if (existing == Existing::Required) {
    struct stat own;
    if (::lstat(full.c_str(), &own) != 0) return os_failure(errno);
    if (S_ISLNK(own.st_mode)) return fail("Symbolic-link notes are not supported.");
  }
  return full;
}

}  // namespace fernleaf::files
