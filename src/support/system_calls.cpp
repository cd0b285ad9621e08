/*
 * Wraps each Linux system call the file code uses so that it returns a Result: the value on
 * success, or a Failure built from errno. Functions that take a name inside a folder first check
 * it with single_name, then pass it to the matching *at call. Where the shown code opens
 * descriptors, it asks for close-on-exec. open_beneath is the path walker: it tries openat2 and,
 * once the kernel has refused it, sets the process-wide no_openat2 flag and uses walk_beneath from
 * then on. read, pread, write_all, pwrite_all, fsync and lock_exclusive_now retry on EINTR; poll
 * and the others report it.
 */
#include "support/system_calls.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/openat2.h>
#include <pwd.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "support/folder_reader.hpp"
#include "support/os_error.hpp"

namespace fernleaf::sys {
namespace {

// One component: what openat(2) and friends take relative to a folder
// without walking anywhere else.
bool single_name(std::string_view name) {
  // Empty, ".", "..", and any name holding "/" or NUL are refused, while "..x" or ".a" pass. The
  // two-character view is needed because a plain "/\0" literal would be cut at its NUL and leave
  // NUL unchecked.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// c_str() would end the text at the first NUL and so name a shorter path; callers use this to
// refuse such paths with EINVAL.
bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// The stat call in the argument runs first, so errno and info are both set by the time this reads
// them.
Result<struct stat> checked_stat(int result, const struct stat& info) {
  if (result != 0) return os_failure(errno);
  return info;
}

// Set once the kernel has shown it lacks openat2 (older than 5.6, or a
// sandbox that filters it: ENOSYS or EPERM).
std::atomic<bool> no_openat2{false};

// `unavailable` is set only for ENOSYS or EPERM, so the caller falls back only when the call
// itself is missing or filtered, never on an ordinary lookup error.
Result<Fd> openat2_beneath(const Fd& folder, std::string_view relative, int flags, bool& unavailable) {
  open_how how{};
  how.flags = static_cast<unsigned long long>(flags | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  // An empty path would make openat2 fail, so the folder itself is asked for as ".".
  const std::string path = relative.empty() ? std::string(".") : std::string(relative);
  // Passing sizeof how tells the kernel which layout of open_how it was given.
  const long fd = ::syscall(SYS_openat2, folder.get(), path.c_str(), &how, sizeof how);
  if (fd >= 0) return Fd(static_cast<int>(fd));
  const int error = errno;
  unavailable = error == ENOSYS || error == EPERM;
  return os_failure(error);
}

// The same, one component at a time: every folder on the way is opened with
// O_NOFOLLOW relative to the one before, so a link anywhere ends the walk.
Result<Fd> walk_beneath(const Fd& folder, std::string_view relative, int flags) {
  // Splits on "/" and drops empty and "." pieces, so "a//b/./c" gives a, b, c, and "" gives
  // nothing. Running while start <= size also looks at the piece after a trailing slash. Any ".."
  // ends the walk with EXDEV, as RESOLVE_BENEATH would.
  std::vector<std::string_view> names;
  for (size_t start = 0; start <= relative.size();) {
    size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view piece = relative.substr(start, end - start);
    if (piece == "..") return os_failure(EXDEV);
    if (!piece.empty() && piece != ".") names.push_back(piece);
    start = end + 1;
  }
  // An empty path, or one made only of "." and slashes, opens `folder` itself with the caller's
  // flags.
  if (names.empty()) return open_at(folder, ".", flags);  // "." is refused by open_at
  // `at` starts on the caller's folder and then points at `current`. Moving each new folder into
  // `current` closes the one before it, so at most one walked descriptor is held at a time.
  Fd current;
  const Fd* at = &folder;
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    // Folders on the way are opened with O_PATH, for lookup only, so they need no read permission.
    Fd next = FERNLEAF_TRY_VALUE(open_at(*at, names[i], O_PATH | O_DIRECTORY | O_NOFOLLOW));
    // O_PATH | O_NOFOLLOW would hand back a link itself rather than refuse it.
    const struct stat info = FERNLEAF_TRY_VALUE(sys::fstat(next));
    // A link reports ELOOP, as openat2 with RESOLVE_NO_SYMLINKS does. Any other non-folder reports
    // ENOTDIR.
    if (!S_ISDIR(info.st_mode)) return os_failure(S_ISLNK(info.st_mode) ? ELOOP : ENOTDIR);
    current = std::move(next);
    at = &current;
  }
  // Without O_PATH, O_NOFOLLOW alone makes a final link fail with ELOOP.
  Fd last = FERNLEAF_TRY_VALUE(open_at(*at, names.back(), flags | O_NOFOLLOW));
  // Only an O_PATH open can hand back the link itself, so only that case needs the extra fstat.
  if (flags & O_PATH) {
    if (S_ISLNK(FERNLEAF_TRY_VALUE(sys::fstat(last)).st_mode)) return os_failure(ELOOP);
  }
  return last;
}

}  // namespace

Result<Fd> open(const std::filesystem::path& path, int flags, mode_t mode) {
  if (has_nul(path.native())) return os_failure(EINVAL);
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) return os_failure(errno);
  return Fd(fd);
}

Result<Fd> open_at(const Fd& folder, std::string_view name, int flags, mode_t mode) {
  // "." is let through here, unlike the other *at wrappers, so a folder can be reopened through
  // its own descriptor.
  if (name != "." && !single_name(name)) return os_failure(EINVAL);
  const std::string owned(name);
  const int fd = ::openat(folder.get(), owned.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) return os_failure(errno);
  return Fd(fd);
}

Result<Fd> open_beneath(const Fd& folder, std::string_view relative, int flags) {
  if (has_nul(relative)) return os_failure(EINVAL);
  // Relaxed order is enough: the flag guards no other data. Two threads racing here at worst each
  // make one more openat2 attempt.
  if (!no_openat2.load(std::memory_order_relaxed)) {
    bool unavailable = false;
    auto opened = openat2_beneath(folder, relative, flags, unavailable);
    // Success, or any error other than ENOSYS or EPERM, is final. An ELOOP from a link, for
    // example, is not retried through walk_beneath.
    if (opened || !unavailable) return opened;
    no_openat2.store(true, std::memory_order_relaxed);
  }
  return walk_beneath(folder, relative, flags);
}

Result<Fd> open_absolute_nofollow(const std::filesystem::path& path, int flags) {
  const std::string& text = path.native();
  // Only an absolute path is taken. Dropping its leading "/" makes the rest relative to the root
  // descriptor: "/home/a" becomes "home/a", and "/" becomes "", which opens the root itself.
  if (text.empty() || text.front() != '/') return os_failure(EINVAL);
  const Fd top = FERNLEAF_TRY_VALUE(sys::open("/", O_PATH | O_DIRECTORY));
  return open_beneath(top, std::string_view(text).substr(1), flags);
}

Result<Fd> duplicate(const Fd& fd) {
  // The new descriptor is the lowest free number and is close-on-exec.
  const int copy = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return os_failure(errno);
  return Fd(copy);
}

Result<struct stat> fstat(const Fd& file) {
  struct stat info {};
  return checked_stat(::fstat(file.get(), &info), info);
}

Result<struct stat> stat_at(const Fd& folder, std::string_view name, Follow follow) {
  if (!single_name(name)) return os_failure(EINVAL);
  struct stat info {};
  const std::string owned(name);
  return checked_stat(
      ::fstatat(folder.get(), owned.c_str(), &info, follow == Follow::NoLinks ? AT_SYMLINK_NOFOLLOW : 0),
      info);
}

Result<struct stat> stat(const std::filesystem::path& path) {
  if (has_nul(path.native())) return os_failure(EINVAL);
  struct stat info {};
  return checked_stat(::stat(path.c_str(), &info), info);
}

Result<struct stat> lstat(const std::filesystem::path& path) {
  if (has_nul(path.native())) return os_failure(EINVAL);
  struct stat info {};
  return checked_stat(::lstat(path.c_str(), &info), info);
}

// May return fewer bytes than asked; only EINTR is retried.
Result<size_t> read(const Fd& file, char* buffer, size_t size) {
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) return os_failure(errno);
  }
}

Result<size_t> pread(const Fd& file, char* buffer, size_t size, off_t offset) {
  for (;;) {
    const ssize_t n = ::pread(file.get(), buffer, size, offset);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) return os_failure(errno);
  }
}

Result<void> write_all(const Fd& file, std::string_view bytes) {
  // A short write moves the view forward and tries the rest: of 10 bytes, a write of 4 leaves 6
  // for the next call.
  while (!bytes.empty()) {
    const ssize_t n = ::write(file.get(), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_failure(errno);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

Result<void> pwrite_all(const Fd& file, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(file.get(), bytes.data(), bytes.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_failure(errno);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
    // Moving `offset` by what was written makes the next pwrite continue where this one ended.
    offset += n;
  }
  return {};
}

Result<void> truncate(const Fd& file, off_t size) {
  if (::ftruncate(file.get(), size) != 0) return os_failure(errno);
  return {};
}

Result<void> chmod(const Fd& file, mode_t mode) {
  if (::fchmod(file.get(), mode) != 0) return os_failure(errno);
  return {};
}

Result<void> fsync(const Fd& file) {
  for (;;) {
    if (::fsync(file.get()) == 0) return {};
    if (errno != EINTR) return os_failure(errno);
  }
}

Result<void> rename_at(const Fd& folder, std::string_view from, std::string_view to, Rename how) {
  return rename_between(folder, from, folder, to, how);
}

Result<void> rename_between(const Fd& from_folder, std::string_view from, const Fd& to_folder, std::string_view to,
                            Rename how) {
  if (!single_name(from) || !single_name(to)) return os_failure(EINVAL);
  const std::string source(from), target(to);
  // Replace uses plain renameat. NoReplace and Exchange go to renameat2 through syscall, with
  // exactly one of its flags.
  unsigned int flags = 0;
  if (how == Rename::NoReplace) flags = RENAME_NOREPLACE;
  if (how == Rename::Exchange) flags = RENAME_EXCHANGE;
  const long result =
      flags == 0 ? ::renameat(from_folder.get(), source.c_str(), to_folder.get(), target.c_str())
                 : ::syscall(SYS_renameat2, from_folder.get(), source.c_str(), to_folder.get(), target.c_str(), flags);
  if (result != 0) return os_failure(errno);
  return {};
}

Result<void> link_at(const Fd& folder, std::string_view from, std::string_view to) {
  if (!single_name(from) || !single_name(to)) return os_failure(EINVAL);
  const std::string source(from), target(to);
  // Flags 0 means a link at `from` is not followed: the new name points to the link itself.
  if (::linkat(folder.get(), source.c_str(), folder.get(), target.c_str(), 0) != 0) return os_failure(errno);
  return {};
}

Result<void> unlink_at(const Fd& folder, std::string_view name) {
  if (!single_name(name)) return os_failure(EINVAL);
  const std::string owned(name);
  if (::unlinkat(folder.get(), owned.c_str(), 0) != 0) return os_failure(errno);
  return {};
}

Result<void> remove_folder_at(const Fd& folder, std::string_view name) {
  if (!single_name(name)) return os_failure(EINVAL);
  const std::string owned(name);
  if (::unlinkat(folder.get(), owned.c_str(), AT_REMOVEDIR) != 0) return os_failure(errno);
  return {};
}

Result<void> make_folder_at(const Fd& folder, std::string_view name, mode_t mode) {
  if (!single_name(name)) return os_failure(EINVAL);
  const std::string owned(name);
  if (::mkdirat(folder.get(), owned.c_str(), mode) != 0) return os_failure(errno);
  return {};
}

Result<void> lock_exclusive_now(const Fd& file) {
  for (;;) {
    if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0) return {};
    if (errno != EINTR) return os_failure(errno);
  }
}

Result<std::filesystem::path> account_home() {
  // The buffer is fixed at 16 KiB. getpwuid_r returns its error number instead of setting errno,
  // so that number is what is reported, including ERANGE for a longer entry.
  std::vector<char> buffer(16 * 1024);
  passwd entry{};
  passwd* found = nullptr;
  const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
  if (error != 0) return os_failure(error);
  // A null `found` means no entry for this uid. A relative home folder is refused too.
  if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
    return fail("This user has no home folder in the password database.");
  }
  return std::filesystem::path(found->pw_dir);
}

Result<void> make_folders(const std::filesystem::path& path, mode_t mode) {
  if (has_nul(path.native())) return os_failure(EINVAL);
  if (::mkdir(path.c_str(), mode) == 0) return {};
  int error = errno;
  // On ENOENT, the parent is made first and then this folder is retried: for "/a/b/c" with only
  // "/a" present, "/a/b" is made, then "/a/b/c". The recursion stops at "/" (no relative part) or
  // at a path that is its own parent.
  if (error == ENOENT && path.has_relative_path() && path.parent_path() != path) {
    FERNLEAF_TRY(make_folders(path.parent_path(), mode));
    if (::mkdir(path.c_str(), mode) == 0) return {};
    error = errno;
  }
  // EEXIST is fine only when the name, after links, is a folder. This also covers a folder another
  // process made in between.
  if (error == EEXIST) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
  }
  return os_failure(error);
}

Result<Fd> inotify_start() {
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return os_failure(errno);
  return Fd(fd);
}

Result<int> inotify_watch(const Fd& inotify, const std::filesystem::path& folder, uint32_t mask) {
  if (has_nul(folder.native())) return os_failure(EINVAL);
  // Watches by path; whether a link is followed depends on `mask`.
  const int watch = ::inotify_add_watch(inotify.get(), folder.c_str(), mask);
  if (watch < 0) return os_failure(errno);
  return watch;
}

Result<void> inotify_unwatch(const Fd& inotify, int watch) {
  if (::inotify_rm_watch(inotify.get(), watch) != 0) return os_failure(errno);
  return {};
}

Result<int> unread_bytes(const Fd& file) {
  int unread = 0;
  // FIONREAD writes the count into an int, hence the Result<int>.
  if (::ioctl(file.get(), FIONREAD, &unread) != 0) return os_failure(errno);
  return unread;
}

Result<Fd> event_counter() {
  // The counter starts at zero.
  const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd < 0) return os_failure(errno);
  return Fd(fd);
}

Result<int> poll(std::span<pollfd> descriptors, int timeout_ms) {
  const int ready = ::poll(descriptors.data(), descriptors.size(), timeout_ms);
  if (ready < 0) return os_failure(errno);
  return ready;
}

Failure exec(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  if (has_nul(program.native())) return os_failure(EINVAL);
  std::vector<char*> argv;
  // argv points into `arguments`' own strings, which outlive execv. The const_cast only meets
  // execv's signature.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  // Reached only when execv failed.
  return os_failure(errno);
}

Result<struct statfs> statfs(const std::filesystem::path& path) {
  if (has_nul(path.native())) return os_failure(EINVAL);
  struct statfs info {};
  if (::statfs(path.c_str(), &info) != 0) return os_failure(errno);
  return info;
}

Result<std::vector<std::string>> folder_names(const Fd& folder) {
  // fdopendir takes the descriptor over; give it a copy of its own, at the start.
  Fd copy = FERNLEAF_TRY_VALUE(open_at(folder, ".", O_RDONLY | O_DIRECTORY));
  auto reader = FERNLEAF_TRY_VALUE(FolderReader::open(std::move(copy)));
  std::vector<std::string> names;
  while (true) {
    auto entry = FERNLEAF_TRY_VALUE(reader.next());
    // An empty entry marks the end, and the names come back in the reader's order.
    if (!entry) return names;
    names.emplace_back(entry->name);
  }
}

bool same_file(const struct stat& a, const struct stat& b) {
  // Device and inode alone, so a freed inode number given to a new file compares equal.
  // FileIdentity adds birth time for that case.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

namespace {

Result<FileIdentity> identity_from(int folder, const char* name, int flags) {
  struct statx info {};
  // STATX_BTIME is asked for, but it is used only when the reply's mask confirms it.
  if (::statx(folder, name, flags, STATX_TYPE | STATX_INO | STATX_BTIME, &info) != 0) return os_failure(errno);
  FileIdentity out;
  // Major and minor are packed into one number: major 8, minor 1 gives 0x800000001.
  out.device = (static_cast<uint64_t>(info.stx_dev_major) << 32) | info.stx_dev_minor;
  out.inode = info.stx_ino;
  // Without a birth time, both born fields stay zero.
  if (info.stx_mask & STATX_BTIME) {
    out.born_seconds = info.stx_btime.tv_sec;
    out.born_nanoseconds = info.stx_btime.tv_nsec;
  }
  out.regular = S_ISREG(info.stx_mode);
  return out;
}

}  // namespace

// With an empty name, AT_EMPTY_PATH makes statx describe the descriptor itself.
Result<FileIdentity> identity(const Fd& file) { return identity_from(file.get(), "", AT_EMPTY_PATH); }

Result<FileIdentity> identity_at(const Fd& folder, std::string_view name) {
  if (!single_name(name)) return os_failure(EINVAL);
  const std::string owned(name);
  // AT_SYMLINK_NOFOLLOW gives a link's own identity, not its target's.
  return identity_from(folder.get(), owned.c_str(), AT_SYMLINK_NOFOLLOW);
}

timespec realtime_now() {
  // Zero-initialised, so the returned value is defined even if the clock call fails.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

}  // namespace fernleaf::sys
