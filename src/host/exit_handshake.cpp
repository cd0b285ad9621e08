#include "host/exit_handshake.hpp"

namespace fernleaf {

void handle_exit_request(WindowShell& shell, ExitRequest& request) {
  if (!shell.has_window("main")) return;
  request.cancel();
  shell.emit("request-close", nullptr);  // a failure to send leaves the exit cancelled
}

}  // namespace fernleaf
