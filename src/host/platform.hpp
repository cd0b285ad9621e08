#pragma once
// What start-up takes from the platform: the window shell, folder watching
// and the desktop's trash. Each platform's folder under shell/ defines `start_platform`
// once, and the program links exactly one of them.

#include <memory>

#include "files/trash_port.hpp"
#include "host/folder_watch_port.hpp"
#include "host/window_port.hpp"
#include "support/result.hpp"

namespace fernleaf {

struct Platform {
  std::unique_ptr<WindowShell> shell;
  std::unique_ptr<FolderWatchPort> watches;
  std::unique_ptr<files::TrashPort> trash;
};

// Failure: the toolkit's description of why the window shell could not start.
Result<Platform> start_platform(ShellConfig config);

}  // namespace fernleaf
