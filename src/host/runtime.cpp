#include "host/runtime.hpp"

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

}  // namespace fernleaf
