#include "files/folder_removal.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "support/system_calls.hpp"

namespace fernleaf::files {
namespace {

// O_NOFOLLOW: a name that became a link since it was looked at fails (ELOOP)
// instead of leading elsewhere.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

constexpr const char* kMountedInside = "Nothing more was deleted: another drive is mounted inside it.";
constexpr const char* kSwapped = "CONFLICT: A folder inside was replaced while it was being deleted.";

Result<void> remove_named(const Fd& parent, const std::string& name, dev_t device);

// Empties the open folder, which lies on `device`.
Result<void> empty_folder(const Fd& folder, dev_t device) {
  auto names = sys::folder_names(folder);
  if (!names) return names.failure();
  for (const std::string& name : *names) FERNLEAF_TRY(remove_named(folder, name, device));
  return {};
}

Result<void> remove_named(const Fd& parent, const std::string& name, dev_t device) {
  auto info = sys::stat_at(parent, name, sys::Follow::NoLinks);
  if (!info) return info.os_error() == ENOENT ? Result<void>() : Result<void>(info.failure());
  // Files, links and anything else go as names: unlinkat(2) never follows a link.
  if (!S_ISDIR(info->st_mode)) return sys::unlink_at(parent, name);
  if (info->st_dev != device) return fail(ErrorCode::CrossDevice, kMountedInside);
  auto inner = sys::open_at(parent, name, kFolderFlags);
  if (!inner) return inner.failure();
  // What is emptied must be the folder that was looked at, not one swapped in since.
  auto opened = sys::fstat(*inner);
  if (!opened) return opened.failure();
  if (!sys::same_file(*opened, *info)) return fail(ErrorCode::Conflict, kSwapped);
  FERNLEAF_TRY(empty_folder(*inner, device));
  return sys::remove_folder_at(parent, name);
}

}  // namespace

Result<void> remove_folder_tree(const Fd& parent, std::string_view name) {
  auto info = sys::stat_at(parent, name, sys::Follow::NoLinks);
  if (!info) return info.failure();
  if (!S_ISDIR(info->st_mode)) return fail(ErrorCode::Unsupported, "This is not a folder.");
  // The drive of the folder that holds it: a drive mounted at the folder itself is not entered either.
  auto holder = sys::fstat(parent);
  if (!holder) return holder.failure();
  return remove_named(parent, std::string(name), holder->st_dev);
}

}  // namespace fernleaf::files
