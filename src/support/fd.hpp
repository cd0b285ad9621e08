#pragma once
// An owned file descriptor, closed when it goes out of scope. Move-only, so
// each open file has exactly one owner.

#include <utility>

namespace fernleaf {

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now; a close error has nothing left to report to (the data was
  // flushed with fsync where it mattered).
  void reset();
  // Gives up ownership without closing (for an API that takes the descriptor over).
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

}  // namespace fernleaf
