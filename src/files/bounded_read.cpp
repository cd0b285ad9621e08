#include "files/bounded_read.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "support/os_error.hpp"

namespace fernleaf::files {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

Result<size_t> read_bounded(const std::filesystem::path& path, size_t limit, std::string& buffer) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it has no effect
  // on regular files.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return os_failure(errno);
  struct stat info;
  if (::fstat(file.get(), &info) != 0) return os_failure(errno);
  if (!S_ISREG(info.st_mode)) return fail("This is not a regular file.");

  const size_t most = limit + 1;
  // The size is only a hint: the file may grow or shrink while it is read.
  const size_t hint = std::min(static_cast<size_t>(std::max<off_t>(info.st_size, 0)), limit) + 1;
  if (buffer.size() < hint) buffer.resize(hint);
  size_t total = 0;
  while (total < most) {
    if (total == buffer.size())
      buffer.resize(std::min(most, std::max<size_t>(buffer.size() * 2, 4096)));
    const size_t want = std::min(buffer.size(), most) - total;
    const ssize_t n = ::read(file.get(), buffer.data() + total, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_failure(errno);
    }
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  return total;
}

}  // namespace fernleaf::files
