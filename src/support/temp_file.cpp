#include "support/temp_file.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "support/os_error.hpp"
#include "support/path_text.hpp"

namespace fernleaf {
namespace {

constexpr int kNameAttempts = 64;

std::string random_suffix() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, 61);
  std::string out(6, ' ');
  for (char& c : out) c = kAlphabet[pick(generator)];
  return out;
}

Failure at_path(int error_number, const std::filesystem::path& path) {
  return Failure{os_error_text(error_number) + " at path " + quoted_path(path)};
}

int rename_noreplace(const char* from, const char* to) {
#ifdef SYS_renameat2
  return static_cast<int>(syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE));
#else
  errno = ENOSYS;
  return -1;
#endif
}

}  // namespace

Result<TempFile> TempFile::create_in(const std::filesystem::path& folder) {
  std::filesystem::path candidate;
  int last_error = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    candidate = folder / (".tmp" + random_suffix());
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return TempFile(candidate, fd);
    last_error = errno;
    if (last_error != EEXIST) break;
  }
  return at_path(last_error, candidate);
}

TempFile::TempFile(TempFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_), persisted_(other.persisted_) {
  other.fd_ = -1;
  other.persisted_ = true;  // the moved-from object owns nothing to remove
}

TempFile::~TempFile() { discard(); }

void TempFile::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!persisted_) {
    ::unlink(path_.c_str());
    persisted_ = true;
  }
}

Result<void> TempFile::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return at_path(errno, path_);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

Result<void> TempFile::set_mode(mode_t mode) {
  if (::fchmod(fd_, mode) != 0) return os_failure(errno);
  return {};
}

Result<void> TempFile::sync() {
  if (::fsync(fd_) != 0) return os_failure(errno);
  return {};
}

Result<void> TempFile::persist(const std::filesystem::path& target) {
  if (::rename(path_.c_str(), target.c_str()) != 0) {
    const int error = errno;
    discard();
    return os_failure(error);
  }
  persisted_ = true;
  discard();
  return {};
}

Result<void> TempFile::persist_noclobber(const std::filesystem::path& target) {
  if (rename_noreplace(path_.c_str(), target.c_str()) == 0) {
    persisted_ = true;
    discard();
    return {};
  }
  int error = errno;
  // Some file systems (and older kernels) lack RENAME_NOREPLACE; link(2)
  // also refuses an existing name, so it keeps the same guarantee.
  if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
    if (::link(path_.c_str(), target.c_str()) == 0) {
      discard();  // removes the temporary name; the new name keeps the file
      return {};
    }
    error = errno;
  }
  discard();
  return os_failure(error);
}

Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  auto file = TempFile::create_in(target.parent_path());
  if (!file) return file.failure();
  FERNLEAF_TRY(file->write_all(bytes));
  FERNLEAF_TRY(file->sync());
  auto moved = file->persist(target);
  if (!moved) return fail("failed to persist temporary file: " + moved.error());
  return {};
}

}  // namespace fernleaf
