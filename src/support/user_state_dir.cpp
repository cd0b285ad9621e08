/*
 * Gives the state folder from an absolute XDG_STATE_HOME, else from HOME under .local/state, both
 * joined with the bundle identifier; it fails only when HOME is unset or relative.
 */
#include "support/user_state_dir.hpp"

#include <cstdlib>

#include "support/app_identity.hpp"

namespace fernleaf {

Result<std::filesystem::path> user_state_dir() {
  // The XDG base-directory rule: a relative XDG_STATE_HOME is ignored.
  const char* state_home = std::getenv("XDG_STATE_HOME");
  if (state_home != nullptr && state_home[0] == '/') return std::filesystem::path(state_home) / kBundleIdentifier;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return fail("Fernleaf cannot find your home folder (HOME is not set).");
  return std::filesystem::path(home) / ".local" / "state" / kBundleIdentifier;
}

}  // namespace fernleaf
