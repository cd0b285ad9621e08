#include "host/exit_handshake.hpp"

namespace fernleaf {

void ExitHandshake::handle(WindowShell& shell, ExitRequest& request, Clock::time_point now) {
  if (!shell.has_window("main")) return;
  if (first_asked_ && now - *first_asked_ >= patience_) return;
  request.cancel();
  if (!first_asked_) first_asked_ = now;
  shell.emit("request-close", nullptr);  // a failure to send leaves the exit cancelled
}

}  // namespace fernleaf
