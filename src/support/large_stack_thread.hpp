#pragma once
// Work that needs a deeper stack than a default thread's, run on a thread of
// its own and joined at once.

#include <cstddef>
#include <functional>

#include "support/result.hpp"

namespace fernleaf {

// Runs `job` on a new thread with `stack_bytes` of stack and waits for it;
// fails (with the os error) only when the thread cannot be created.
Result<void> run_on_large_stack(size_t stack_bytes, const std::function<void()>& job);

}  // namespace fernleaf
