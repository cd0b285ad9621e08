#pragma once
// The program a person starts as `fernleaf`. A listing or a search from the
// terminal runs here, in a process that loads no desktop toolkit, so that it
// starts as fast as the tools it stands beside (find, rg). The tasks and tick
// commands, which need the web view's script engine, belong to the task
// program, which loads that engine alone; everything else (the window) to the
// desktop program. This process becomes the one at once: same process, same
// arguments.

namespace fernleaf {

int launch(int argc, char** argv);

}  // namespace fernleaf
