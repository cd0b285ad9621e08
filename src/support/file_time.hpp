#pragma once
// A file's time as the page gets it: milliseconds since 1970, rounded down; 0
// for a time before 1970.

#include <ctime>
#include <cstdint>

namespace fernleaf {

inline uint64_t milliseconds_since_1970(const timespec& time) {
  if (time.tv_sec < 0) return 0;
  return static_cast<uint64_t>(time.tv_sec) * 1000 + static_cast<uint64_t>(time.tv_nsec) / 1000000;
}

}  // namespace fernleaf
