#include "files/path_rules.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "files/file_kinds.hpp"
#include "support/canonical_path.hpp"
#include "support/os_error.hpp"
#include "support/system_calls.hpp"

namespace fernleaf::files {
namespace {

constexpr std::string_view kNotRelative = kNoteWording.not_relative;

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

// What the checks found: the joined path, and where the file is (or is to
// be) for real: its canonical folder and its name there.
struct Checked {
  std::filesystem::path full;
  std::filesystem::path canonical_folder;
  std::string name;
};

Failure cannot_access(std::string_view relative, const Failure& error) {
  return Failure{"Cannot access " + std::string(relative) + ": " + error.message, error.os_error};
}

// The steps shared by every kind: `words` gives the messages of the first
// test and of the final-link test.
Result<Checked> check_entry(const std::filesystem::path& root, const std::string& relative, Existing existing,
                            const Wording& words) {
  if (!ordinary_relative(relative)) return fail(ErrorCode::InvalidName, std::string(words.not_relative));
  Checked out;
  out.full = join(root, relative);
  const std::filesystem::path target =
      existing == Existing::Required ? out.full : holding_folder(root, relative);
  auto canonical = canonical_for(target, relative);
  if (!canonical) return canonical.failure();
  if (!lies_inside(root, *canonical)) return fail(ErrorCode::Outside, "This path points outside your notes folder.");
  if (existing == Existing::New) {
    out.canonical_folder = std::move(*canonical);
    out.name = std::string(named_components(relative).back());
    return out;
  }
  auto own = sys::lstat(out.full);
  if (!own) return own.failure();
  if (S_ISLNK(own->st_mode)) return fail(ErrorCode::Unsupported, std::string(words.link));
  // The final component is no link, so the canonical path ends in its name.
  out.canonical_folder = canonical->parent_path();
  out.name = canonical->filename().native();
  return out;
}

Result<Checked> check(const std::filesystem::path& root, const std::string& relative, Existing existing) {
  if (!markdown(relative)) return fail(ErrorCode::InvalidName, std::string(kNotRelative));
  return check_entry(root, relative, existing, kNoteWording);
}

// The canonical folder, opened from the root with no link followed on the
// way: if a folder was swapped for a link since the checks, this fails.
Result<Fd> open_canonical_folder(const std::filesystem::path& root, const std::filesystem::path& canonical_folder,
                                 std::string_view relative) {
  if (!lies_inside(root, canonical_folder)) return fail(ErrorCode::Outside, "This path points outside your notes folder.");
  auto root_folder = sys::open_absolute_nofollow(root, O_PATH | O_DIRECTORY);
  if (!root_folder) return cannot_access(relative, root_folder.failure());
  std::string_view below = canonical_folder.native();
  below.remove_prefix(root.native().size());
  while (!below.empty() && below.front() == '/') below.remove_prefix(1);
  auto folder = sys::open_beneath(*root_folder, below, O_RDONLY | O_DIRECTORY);
  // A folder that may be searched but not listed still holds writable notes.
  if (!folder && folder.os_error() == EACCES) folder = sys::open_beneath(*root_folder, below, O_PATH | O_DIRECTORY);
  if (!folder) return cannot_access(relative, folder.failure());
  return folder;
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
  if (!canonical) return lead_in("Cannot access " + std::string(relative) + ": ", canonical.failure());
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
  auto checked = check(root, relative, existing);
  if (!checked) return checked.failure();
  return std::move(checked->full);
}

Result<Location> locate(const std::filesystem::path& root, const std::string& relative, Existing existing) {
  if (!markdown(relative)) return fail(ErrorCode::InvalidName, std::string(kNotRelative));
  return locate_entry(root, relative, existing, kNoteWording);
}

Result<Location> locate_entry(const std::filesystem::path& root, const std::string& relative, Existing existing,
                              const Wording& words) {
  auto checked = check_entry(root, relative, existing, words);
  if (!checked) return checked.failure();
  auto folder = open_canonical_folder(root, checked->canonical_folder, relative);
  if (!folder) return folder.failure();
  return Location{std::move(*folder), std::move(checked->name), holding_folder(root, relative)};
}

Result<Location> open_location(const std::filesystem::path& root, const std::filesystem::path& canonical,
                               std::string_view relative) {
  auto folder = open_canonical_folder(root, canonical.parent_path(), relative);
  if (!folder) return folder.failure();
  return Location{std::move(*folder), canonical.filename().native(), canonical.parent_path()};
}

}  // namespace fernleaf::files
