#include "files/bounded_read.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "support/system_calls.hpp"

namespace fernleaf::files {
namespace {

// O_NONBLOCK: opening a FIFO must not wait for a writer; it has no effect
// on regular files.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY;

// What a buffer first grows to: most notes fit in one read of it.
constexpr size_t kFirstRead = 64 * 1024;

// Reads from the start until the end, `limit` + 1 bytes or a short read
// when the file has grown to at least `known_size` (0: at once).
Result<size_t> read_from_start(const Fd& file, size_t limit, std::string& buffer, size_t known_size) {
  const size_t most = limit + 1;
  size_t total = 0;
  while (total < most) {
    if (total == buffer.size())
      buffer.resize(std::min(most, std::max<size_t>(buffer.size() * 2, kFirstRead)));
    const size_t want = std::min(buffer.size(), most) - total;
    // From the start whatever was read before: a file is read again this way.
    const size_t n = FERNLEAF_TRY_VALUE(sys::pread(file, buffer.data() + total, want, static_cast<off_t>(total)));
    if (n == 0) break;
    total += n;
    // Short, with as much as the file held when looked at: that is its end.
    // Asking again only to be told so was one system call in five of a search.
    if (n < want && total >= known_size) break;
  }
  return total;
}

}  // namespace

Result<size_t> read_bounded(const Fd& file, size_t limit, std::string& buffer) {
  const struct stat info = FERNLEAF_TRY_VALUE(sys::fstat(file));
  if (!S_ISREG(info.st_mode)) return fail("This is not a regular file.");
  const size_t size = static_cast<size_t>(std::max<off_t>(info.st_size, 0));
  // The size is only a hint: the file may grow or shrink while it is read.
  const size_t hint = std::min(size, limit) + 1;
  if (buffer.size() < hint) buffer.resize(hint);
  return read_from_start(file, limit, buffer, size);
}

Result<size_t> read_listed_file(const Fd& file, size_t limit, std::string& buffer) {
  return read_from_start(file, limit, buffer, 0);
}

Result<size_t> read_bounded(const std::filesystem::path& path, size_t limit, std::string& buffer) {
  return read_bounded(FERNLEAF_TRY_VALUE(sys::open(path, kReadFlags)), limit, buffer);
}

Result<Fd> open_for_reading(const Fd& folder, std::string_view name) {
  return sys::open_at(folder, name, kReadFlags | O_NOFOLLOW);
}

}  // namespace fernleaf::files
