#pragma once
// An exception cannot pass through the C frames of the GLib main loop: one
// that leaves a callback ends the process. Callback bodies run inside
// `guarded`, which logs such an exception and carries on.

#include <cstdio>
#include <exception>

namespace fernleaf::gtk {

template <class Body>
void guarded(const char* where, Body&& body) noexcept {
  try {
    body();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "fernleaf: %s failed: %s\n", where, error.what());
  } catch (...) {
    std::fprintf(stderr, "fernleaf: %s failed\n", where);
  }
}

}  // namespace fernleaf::gtk
