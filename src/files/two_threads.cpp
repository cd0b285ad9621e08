/*
 * Runs the same work on the calling thread and on one helper, then joins the helper before
 * returning. A failure on the calling thread is rethrown in preference to one from the helper; a
 * helper failure alone is rethrown only after the join.
 */
#include "files/two_threads.hpp"

#include <exception>
#include <system_error>
#include <thread>

namespace fernleaf::files {

void run_on_two_threads(const std::function<void()>& work, const std::function<void()>& stop) {
  std::exception_ptr helper_failure;
  std::thread helper;
  try {
    helper = std::thread([&] {
      try {
        work();
      } catch (...) {
        helper_failure = std::current_exception();
        stop();
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: the calling thread works alone.
  }
  try {
    work();
  } catch (...) {
    stop();
    // The helper is joined before rethrowing, because destroying a joinable std::thread ends the
    // program.
    if (helper.joinable()) helper.join();
    throw;
  }
  if (helper.joinable()) helper.join();
  if (helper_failure) std::rethrow_exception(helper_failure);
}

}  // namespace fernleaf::files
