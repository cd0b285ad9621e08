#pragma once

#include "shell/window_shell.hpp"

namespace fernleaf {

// Every exit request while the window "main" exists is cancelled and turned
// into "request-close" for the page, which saves and then destroys the
// window; the exit request that follows finds no window and goes through.
void handle_exit_request(WindowShell& shell, ExitRequest& request);

}  // namespace fernleaf
