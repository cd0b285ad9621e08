/*
 * Turns an exception that escaped a pool task into text and prints it to standard error.
 */
#include "host/runtime.hpp"

#include <cstdio>

namespace fernleaf {

std::string describe_task_failure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return std::string("task failed abnormally: ") + error.what();
  } catch (...) {
    return "task failed abnormally";
  }
}

void log_task_failure(std::exception_ptr failure) noexcept {
  // Any throw while building or printing the message is swallowed, since escaping a noexcept
  // function would terminate the process.
  try {
    std::fprintf(stderr, "fernleaf: %s\n", describe_task_failure(failure).c_str());
  } catch (...) {
  }
}

}  // namespace fernleaf
