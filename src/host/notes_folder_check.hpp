#pragma once
// The checks a folder passes before Fernleaf works in it, wherever it was
// named (the folder chooser, the command line, the registry), with the
// messages a person sees when it does not.

#include <filesystem>
#include <string>

#include "support/result.hpp"

namespace fernleaf {

// The folder's canonical path, once it is found to be an existing, readable
// folder whose path is valid text. Nothing is changed or remembered.
Result<std::filesystem::path> checked_notes_folder(const std::string& path);

}  // namespace fernleaf
