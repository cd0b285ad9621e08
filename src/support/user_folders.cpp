#include "support/user_folders.hpp"

#include <cstdlib>

#include "support/app_identity.hpp"

namespace fernleaf {
namespace {

// The variable when it holds an absolute path (a relative one is ignored, as
// the rules say), else the folder below HOME.
Result<std::filesystem::path> xdg_folder(const char* variable, const char* below_home) {
  const char* set = std::getenv(variable);
  if (set != nullptr && set[0] == '/') return std::filesystem::path(set) / kBundleIdentifier;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return fail("Fernleaf cannot find your home folder (HOME is not set).");
  return std::filesystem::path(home) / below_home / kBundleIdentifier;
}

}  // namespace

Result<std::filesystem::path> user_data_dir() { return xdg_folder("XDG_DATA_HOME", ".local/share"); }

Result<std::filesystem::path> user_state_dir() { return xdg_folder("XDG_STATE_HOME", ".local/state"); }

}  // namespace fernleaf
