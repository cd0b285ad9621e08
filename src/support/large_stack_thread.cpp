/*
 * Runs a job synchronously on a fresh pthread whose stack size is set first. Any failure from
 * setting the size or from creating the thread is returned as an os failure.
 */
#include "support/large_stack_thread.hpp"

#include <pthread.h>

#include "support/os_error.hpp"

namespace fernleaf {

Result<void> run_on_large_stack(size_t stack_bytes, const std::function<void()>& job) {
  pthread_attr_t attributes;
  ::pthread_attr_init(&attributes);
  // If the size is refused (below PTHREAD_STACK_MIN, for one), no thread is created and that error
  // is returned.
  const int sized = ::pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_t thread;
  const int created = sized != 0 ? sized
                                 : ::pthread_create(
                                       &thread, &attributes,
                                       [](void* data) -> void* {
                                         (*static_cast<const std::function<void()>*>(data))();
                                         return nullptr;
                                       },
                                       const_cast<std::function<void()>*>(&job));
  ::pthread_attr_destroy(&attributes);
  if (created != 0) return os_failure(created);
  ::pthread_join(thread, nullptr);
  return {};
}

}  // namespace fernleaf
