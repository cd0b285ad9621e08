/*
 * Closes the owned descriptor at most once, then marks it as empty.
 */
#include "support/fd.hpp"

#include <unistd.h>

namespace fernleaf {

void Fd::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace fernleaf
