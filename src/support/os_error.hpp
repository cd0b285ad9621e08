#pragma once
// The one place that turns an errno value into text. Every operating-system
// failure reaches the user as "<description> (os error <N>)".

#include <string>

#include "support/result.hpp"

namespace fernleaf {

// "No such file or directory (os error 2)"
std::string os_error_text(int error_number);

// A Failure carrying os_error_text(error_number), optionally after a lead-in
// such as "Could not read folder:" (a space is inserted between them).
Failure os_failure(int error_number);
Failure os_failure(const std::string& lead_in, int error_number);

}  // namespace fernleaf
