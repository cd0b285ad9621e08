#pragma once

#include <chrono>
#include <optional>

#include "host/window_port.hpp"

namespace fernleaf {

// Every exit request while the window "main" exists is cancelled and turned
// into "request-close" for the page, which saves (or keeps the draft aside)
// and then destroys the window; the exit request that follows finds no window
// and goes through. A page that has not closed the window `patience` after
// the first request no longer holds the app: the next request goes through,
// so quitting never blocks forever.
class ExitHandshake {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ExitHandshake(Clock::duration patience = std::chrono::seconds(10)) : patience_(patience) {}

  void handle(WindowShell& shell, ExitRequest& request, Clock::time_point now = Clock::now());

 private:
  Clock::duration patience_;
  std::optional<Clock::time_point> first_asked_;
};

}  // namespace fernleaf
