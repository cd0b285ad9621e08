#include "host/registry_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string>

#include "host/stored_workspaces.hpp"
#include "support/os_error.hpp"
#include "support/path_text.hpp"
#include "support/system_calls.hpp"
#include "support/utc_stamp.hpp"

namespace fernleaf {
namespace {

constexpr int kNameAttempts = 100;

// The bytes of a file that may be a registry, or none when it cannot be one.
Result<std::optional<std::string>> read_if_registry_sized(const std::filesystem::path& file) {
  // O_NONBLOCK: a named pipe must not wait for a writer. A link is followed:
  // a linked configuration file is legitimate; only what it leads to counts.
  const Fd in = FERNLEAF_TRY_VALUE(sys::open(file, O_RDONLY | O_NONBLOCK | O_NOCTTY));
  const struct stat info = FERNLEAF_TRY_VALUE(sys::fstat(in));
  if (!S_ISREG(info.st_mode) || info.st_size > static_cast<off_t>(kRegistryFileLimit)) {
    return std::optional<std::string>{};
  }
  // The size is a hint: the file may change while it is read. Reading one
  // byte more than the limit tells a file that grew past it.
  const size_t most = kRegistryFileLimit + 1;
  std::string bytes(static_cast<size_t>(info.st_size) + 1, '\0');
  size_t total = 0;
  while (total < most) {
    if (total == bytes.size()) bytes.resize(std::min(most, bytes.size() * 2));
    const size_t n = FERNLEAF_TRY_VALUE(sys::read(in, bytes.data() + total, bytes.size() - total));
    if (n == 0) break;
    total += n;
  }
  if (total > kRegistryFileLimit) return std::optional<std::string>{};
  bytes.resize(total);
  return std::optional<std::string>{std::move(bytes)};
}

// A rename that never replaces an existing name. link(2) refuses one as well,
// for file systems that lack RENAME_NOREPLACE.
Result<void> move_noreplace(const Fd& folder, const std::string& from, const std::string& to) {
  auto moved = sys::rename_at(folder, from, to, sys::Rename::NoReplace);
  const int error = moved ? 0 : moved.os_error();
  if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) return moved;
  FERNLEAF_TRY(sys::link_at(folder, from, to));
  return sys::unlink_at(folder, from);
}

Failure damaged(const std::filesystem::path& file) {
  auto kept = set_aside(file, std::time(nullptr));
  if (!kept) {
    return lead_in("Your folder list could not be read, and Fernleaf could not set it aside: ", kept.failure());
  }
  return fail(damaged_registry_notice(*kept));
}

}  // namespace

std::string damaged_registry_notice(const std::filesystem::path& kept) {
  return "Your folder list could not be read, so Fernleaf started without it. The damaged file was kept as " +
         path_text(kept) + ".";
}

Result<std::filesystem::path> set_aside(const std::filesystem::path& file, std::time_t now) {
  const Fd folder = FERNLEAF_TRY_VALUE(sys::open(file.parent_path(), O_PATH | O_DIRECTORY));
  const std::string name = file.filename().native();
  const std::string base = name + ".damaged-" + utc_stamp(now);
  for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
    const std::string candidate = attempt == 1 ? base : base + "-" + std::to_string(attempt);
    auto moved = move_noreplace(folder, name, candidate);
    if (moved) return file.parent_path() / candidate;
    if (moved.os_error() != EEXIST) return moved.failure();
  }
  return os_failure(EEXIST);
}

Result<std::optional<Workspaces>> load_registry_file(const std::filesystem::path& file) {
  // One load at a time, so that of two commands that meet a damaged file one
  // sets it aside and reports it, and the other finds no file. Saving needs
  // no part in this: its rename shows a reader the old file or the new one.
  static std::mutex loading;
  std::lock_guard hold(loading);
  // A file whose metadata cannot be read (missing, a dangling link) is no registry.
  auto info = sys::stat(file);
  if (!info) return std::optional<Workspaces>{};
  // Not even opened: some special files (a socket) cannot be.
  if (!S_ISREG(info->st_mode)) return damaged(file);
  const auto bytes = FERNLEAF_TRY_VALUE(read_if_registry_sized(file));
  if (!bytes) return damaged(file);
  auto decoded = decode_registry(*bytes);
  if (!decoded.is_json) return damaged(file);
  return std::optional<Workspaces>{FERNLEAF_TRY_VALUE(std::move(decoded.registry))};
}

}  // namespace fernleaf
