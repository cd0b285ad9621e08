#pragma once

namespace fernleaf {

// The program: builds the shell, installs the commands and runs the event
// loop until the window is gone. Returns the process's exit status.
int run(int argc, char** argv);

}  // namespace fernleaf
