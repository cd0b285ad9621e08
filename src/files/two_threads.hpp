#pragma once
// Both cores for one job: the calling thread and one helper share the work.

#include <functional>

namespace fernleaf::files {

// Runs `work` on the calling thread and on a helper thread at once and waits
// for both. When either throws, `stop` is called so that the other can end
// early, and the exception is rethrown here once both have ended. Without a
// helper thread to be had, the calling thread does all of the work alone.
void run_on_two_threads(const std::function<void()>& work, const std::function<void()>& stop);

}  // namespace fernleaf::files
