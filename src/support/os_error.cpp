#include "support/os_error.hpp"

#include <cstring>

namespace fernleaf {

std::string os_error_text(int error_number) {
  char buffer[256];
  // GNU strerror_r may return a static string instead of filling the buffer.
  const char* description = strerror_r(error_number, buffer, sizeof buffer);
  return std::string(description) + " (os error " + std::to_string(error_number) + ")";
}

Failure os_failure(int error_number) { return Failure{os_error_text(error_number), error_number}; }

Failure os_failure(const std::string& lead_in, int error_number) {
  return Failure{lead_in + " " + os_error_text(error_number), error_number};
}

}  // namespace fernleaf
