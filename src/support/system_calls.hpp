#pragma once
// Every system call the file code makes, wrapped once: each returns its value
// or a Failure with the "<description> (os error N)" text (and N itself, for
// callers that must tell one error from another). Nobody else reads errno.
//
// Names inside a folder are used relative to that folder's descriptor: a name
// is one component (no "/", not "." or ".."), so what a caller checked
// through a descriptor is the very object it then reads, writes or removes.

#include <poll.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/fd.hpp"
#include "support/result.hpp"

namespace fernleaf::sys {

enum class Follow { Links, NoLinks };

enum class Rename {
  Replace,    // rename(2): the target, if any, is replaced
  NoReplace,  // fails with EEXIST when the target exists
  Exchange,   // swaps the two names; both must exist
};

// open(2). A path with a NUL byte fails with EINVAL rather than naming a
// shorter path.
Result<Fd> open(const std::filesystem::path& path, int flags, mode_t mode = 0);

// openat(2) of one name inside `folder`.
Result<Fd> open_at(const Fd& folder, std::string_view name, int flags, mode_t mode = 0);

// Opens `relative` ("a/b", "" for the folder itself) below `folder` without
// following any symbolic link on the way or at the end (ELOOP) and without
// leaving `folder` (EXDEV). openat2(2) with RESOLVE_BENEATH and
// RESOLVE_NO_SYMLINKS where the kernel has it, otherwise one O_NOFOLLOW
// openat(2) per component. `flags` must not create anything.
Result<Fd> open_beneath(const Fd& folder, std::string_view relative, int flags);

// The absolute `path`, following no link at all. With a canonical path this
// opens the very folder that was canonicalised, or fails.
Result<Fd> open_absolute_nofollow(const std::filesystem::path& path, int flags);

Result<Fd> duplicate(const Fd& fd);

Result<struct stat> fstat(const Fd& file);
Result<struct stat> stat_at(const Fd& folder, std::string_view name, Follow follow);
Result<struct stat> stat(const std::filesystem::path& path);
Result<struct stat> lstat(const std::filesystem::path& path);

// The wall clock now, as file times are written (clock_gettime(2), CLOCK_REALTIME).
timespec realtime_now();

// read(2)/pread(2), retried on EINTR; 0 at the end of the file.
Result<size_t> read(const Fd& file, char* buffer, size_t size);
Result<size_t> pread(const Fd& file, char* buffer, size_t size, off_t offset);
// Writes every byte, retrying short writes and EINTR.
Result<void> write_all(const Fd& file, std::string_view bytes);
// The same at `offset`, without moving the file position.
Result<void> pwrite_all(const Fd& file, std::string_view bytes, off_t offset);
Result<void> truncate(const Fd& file, off_t size);
Result<void> chmod(const Fd& file, mode_t mode);
Result<void> fsync(const Fd& file);

// renameat(2)/renameat2(2) of two names in one folder.
Result<void> rename_at(const Fd& folder, std::string_view from, std::string_view to, Rename how);
// The same from a name in one folder to a name in another (EXDEV when they
// lie on different file systems).
Result<void> rename_between(const Fd& from_folder, std::string_view from, const Fd& to_folder, std::string_view to,
                            Rename how);
// linkat(2) of two names in one folder; fails with EEXIST when `to` exists.
Result<void> link_at(const Fd& folder, std::string_view from, std::string_view to);
Result<void> unlink_at(const Fd& folder, std::string_view name);
// unlinkat(2) with AT_REMOVEDIR: an empty folder (ENOTEMPTY otherwise).
Result<void> remove_folder_at(const Fd& folder, std::string_view name);
// mkdirat(2) of one name; EEXIST when anything has that name.
Result<void> make_folder_at(const Fd& folder, std::string_view name, mode_t mode);

// flock(2) LOCK_EX | LOCK_NB: EWOULDBLOCK when another open file holds it.
Result<void> lock_exclusive_now(const Fd& file);

// mkdir(2) of `path` and every missing parent; an existing folder is fine.
Result<void> make_folders(const std::filesystem::path& path, mode_t mode);

// The names in `folder`, without "." and "..".
Result<std::vector<std::string>> folder_names(const Fd& folder);

// True when two stat results describe the same file (device and inode).
bool same_file(const struct stat& a, const struct stat& b);

// What tells one file from another even after its inode number has been
// freed and given to a new file: device, inode and birth time (zero where the
// file system keeps none).
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t born_seconds = 0;
  uint32_t born_nanoseconds = 0;
  bool regular = false;  // a regular file (not part of the identity)

  bool same_file_as(const FileIdentity& other) const {
    return device == other.device && inode == other.inode && born_seconds == other.born_seconds &&
           born_nanoseconds == other.born_nanoseconds;
  }
};

// statx(2) of an open file, or of a name in `folder` without following a link.
Result<FileIdentity> identity(const Fd& file);
Result<FileIdentity> identity_at(const Fd& folder, std::string_view name);

// inotify(7): an instance (non-blocking), a watch on one folder (its watch
// descriptor), and the end of a watch.
Result<Fd> inotify_start();
Result<int> inotify_watch(const Fd& inotify, const std::filesystem::path& folder, uint32_t mask);
Result<void> inotify_unwatch(const Fd& inotify, int watch);
// How many bytes wait to be read (FIONREAD).
Result<int> unread_bytes(const Fd& file);
// eventfd(2), non-blocking: a counter another thread writes to wake a poll.
Result<Fd> event_counter();
// poll(2); EINTR comes back as a failure like any other, for the caller to retry.
Result<int> poll(std::span<pollfd> descriptors, int timeout_ms);
// statfs(2) of the file system holding `path`.
Result<struct statfs> statfs(const std::filesystem::path& path);

// The home folder the password database gives this process's user, whatever
// HOME says.
Result<std::filesystem::path> account_home();

// execv(2): this process becomes `program` with `arguments` (the first is its
// name). Returns only on failure.
Failure exec(const std::filesystem::path& program, const std::vector<std::string>& arguments);

}  // namespace fernleaf::sys
