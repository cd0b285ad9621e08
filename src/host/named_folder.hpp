#pragma once
// A notes folder named from outside the page (the command line, or a later
// start handed over to this one).

#include <string>

#include "host/app_handle.hpp"
#include "host/folder_record.hpp"
#include "host/registry.hpp"
#include "support/result.hpp"

namespace fernleaf {

// Adds `path` to the notes folders and makes it active exactly as the folder
// chooser's answer is, with the same path rules and messages; then tells the
// page ("workspace-activated", the folder's record). Failure: the message
// the chooser would have shown; nothing changed.
Result<Folder> open_named_folder(Registry& registry, AppHandle& app, const std::string& path);

}  // namespace fernleaf
