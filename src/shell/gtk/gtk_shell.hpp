#pragma once

#include <memory>
#include <span>

#include "host/window_port.hpp"
#include "shell/assets/embedded_assets.hpp"

namespace fernleaf {

// Builds the GTK 3 + WebKitGTK shell serving `assets`. Failure: the
// toolkit's description.
Result<std::unique_ptr<WindowShell>> build_gtk_shell(ShellConfig config,
                                                     std::span<const EmbeddedAsset> assets);

}  // namespace fernleaf
