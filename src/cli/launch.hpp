#pragma once
// The program a person starts as `fernleaf`. A listing or a search from the
// terminal runs here, in a process that loads no desktop toolkit, so that it
// starts as fast as the tools it stands beside (find, rg). Everything else
// (the window, and the tasks and tick commands, which need the web view's
// script engine) belongs to the desktop program, which this process becomes
// at once: same process, same arguments.

namespace fernleaf {

int launch(int argc, char** argv);

}  // namespace fernleaf
