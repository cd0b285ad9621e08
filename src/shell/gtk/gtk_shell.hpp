#pragma once

#include <memory>

#include "shell/window_shell.hpp"

namespace fernleaf {

// Builds the GTK 3 + WebKitGTK shell. Failure: the toolkit's description.
Result<std::unique_ptr<WindowShell>> build_gtk_shell(ShellConfig config);

}  // namespace fernleaf
