#include "support/canonical_path.hpp"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "support/os_error.hpp"

namespace fernleaf {

Result<std::filesystem::path> canonical_path(const std::filesystem::path& path) {
  // A NUL would cut the path short at the system call and name another file.
  if (path.native().find('\0') != std::string::npos) return os_failure(EINVAL);
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return os_failure(errno);
  return std::filesystem::path(resolved.get());
}

}  // namespace fernleaf
