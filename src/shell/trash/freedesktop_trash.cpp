#include "shell/trash/freedesktop_trash.hpp"

#include <fcntl.h>
#include <gio/gio.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "support/system_calls.hpp"

namespace fernleaf {
namespace {

constexpr const char* kNoTrash =
    "This drive has no trash: what is deleted here is gone for good.";
constexpr const char* kNotInTrash = "It is no longer in the trash.";
// A trash record is a few lines; anything longer is no record of ours to read.
constexpr size_t kRecordLimit = 64 * 1024;

// One trash folder (holding "files" and "info"), and the folder its records'
// relative paths start from (empty for the home trash, whose paths are absolute).
struct TrashFolder {
  std::filesystem::path folder;
  std::filesystem::path top;
};

// The folder at the top of the file system that holds `path`: the last one
// on the way up that is still on the same device.
std::filesystem::path top_of_drive(std::filesystem::path path) {
  auto own = sys::stat(path);
  if (!own) return {};
  while (path.has_parent_path() && path.parent_path() != path) {
    auto above = sys::stat(path.parent_path());
    if (!above || above->st_dev != own->st_dev) break;
    path = path.parent_path();
  }
  return path;
}

// Where the trash of the file system holding `absolute` can be, in the order
// the trash specification looks: the home trash, then the drive's own.
std::vector<TrashFolder> trash_folders(const std::filesystem::path& absolute) {
  std::vector<TrashFolder> out{{std::filesystem::path(g_get_user_data_dir()) / "Trash", {}}};
  const std::filesystem::path top = top_of_drive(absolute.parent_path());
  if (!top.empty()) {
    const std::string uid = std::to_string(::getuid());
    out.push_back({top / ".Trash" / uid, top});
    out.push_back({top / (".Trash-" + uid), top});
  }
  return out;
}

Result<Fd> open_folder(const std::filesystem::path& path) { return sys::open(path, O_RDONLY | O_DIRECTORY); }

// The record's "Path=" value, percent-decoded; empty when there is none.
std::string recorded_path(std::string_view record) {
  size_t start = 0;
  while (start < record.size()) {
    size_t end = record.find('\n', start);
    if (end == std::string_view::npos) end = record.size();
    std::string_view line = record.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with("Path=")) {
      const std::string escaped(line.substr(5));
      std::unique_ptr<char, decltype(&g_free)> plain(g_uri_unescape_string(escaped.c_str(), nullptr), g_free);
      return plain ? std::string(plain.get()) : std::string();
    }
    start = end + 1;
  }
  return {};
}

Result<std::string> read_record(const Fd& info, const std::string& name) {
  auto file = sys::open_at(info, name, O_RDONLY | O_NOFOLLOW);
  if (!file) return file.failure();
  std::string bytes(kRecordLimit, '\0');
  size_t filled = 0;
  while (filled < bytes.size()) {
    auto got = sys::read(*file, bytes.data() + filled, bytes.size() - filled);
    if (!got) return got.failure();
    if (*got == 0) break;
    filled += *got;
  }
  bytes.resize(filled);
  return bytes;
}

// The name in `files` of the item that is `identity`: those that start with
// the original name first (the trash keeps it, with a number added when it is
// taken), then every other.
std::string name_of(const Fd& files, const sys::FileIdentity& identity, const std::string& original) {
  auto names = sys::folder_names(files);
  if (!names) return {};
  for (const bool likely : {true, false}) {
    for (const std::string& name : *names) {
      if (name.starts_with(original) != likely) continue;
      auto found = sys::identity_at(files, name);
      if (found && found->same_file_as(identity)) return name;
    }
  }
  return {};
}

}  // namespace

Result<std::string> FreedesktopTrash::trash(const std::filesystem::path& absolute, const sys::FileIdentity& identity) {
  std::unique_ptr<GFile, decltype(&g_object_unref)> file(g_file_new_for_path(absolute.c_str()), g_object_unref);
  GError* error = nullptr;
  if (!g_file_trash(file.get(), nullptr, &error)) {
    std::unique_ptr<GError, decltype(&g_error_free)> owned(error, g_error_free);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED)) return fail(ErrorCode::NoTrash, kNoTrash);
    ErrorCode code = ErrorCode::Io;
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND)) code = ErrorCode::NotFound;
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED)) code = ErrorCode::Permission;
    return fail(code, std::string("Could not move it to the trash: ") + error->message);
  }
  for (const TrashFolder& trash : trash_folders(absolute)) {
    auto files = open_folder(trash.folder / "files");
    if (!files) continue;
    auto own = sys::identity(*files);
    if (!own || own->device != identity.device) continue;
    std::string name = name_of(*files, identity, absolute.filename().native());
    if (!name.empty()) return name;
  }
  return std::string();
}

Result<files::TrashedItem> FreedesktopTrash::find(const std::filesystem::path& absolute, std::string_view name) {
  const std::string info_name = std::string(name) + ".trashinfo";
  for (const TrashFolder& trash : trash_folders(absolute)) {
    auto files = open_folder(trash.folder / "files");
    auto info = open_folder(trash.folder / "info");
    if (!files || !info) continue;
    auto record = read_record(*info, info_name);
    if (!record) continue;
    const std::string recorded = recorded_path(*record);
    if (recorded.empty()) continue;
    const std::filesystem::path from = recorded.front() == '/' || trash.top.empty() ? std::filesystem::path(recorded)
                                                                                      : trash.top / recorded;
    if (from != absolute) continue;
    if (!sys::stat_at(*files, name, sys::Follow::NoLinks)) continue;
    return files::TrashedItem{std::move(*files), std::string(name), std::move(*info), info_name};
  }
  return fail(ErrorCode::NotFound, kNotInTrash);
}

Result<void> FreedesktopTrash::forget(const files::TrashedItem& item) { return sys::unlink_at(item.info, item.info_name); }

}  // namespace fernleaf
