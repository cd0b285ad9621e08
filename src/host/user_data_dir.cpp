/*
 * Finds the per-user data folder, named by the bundle identifier: under an absolute XDG_DATA_HOME,
 * otherwise under HOME's .local/share.
 */
#include "host/user_data_dir.hpp"

#include <cstdlib>

#include "host/registry.hpp"

namespace fernleaf {

Result<std::filesystem::path> user_data_dir() {
  // The XDG base-directory rule: a relative XDG_DATA_HOME is ignored.
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home != nullptr && data_home[0] == '/') return std::filesystem::path(data_home) / kBundleIdentifier;
  const char* home = std::getenv("HOME");
  // A missing or relative HOME fails; only an absolute path is used.
  if (home == nullptr || home[0] != '/') return fail("Fernleaf cannot find your home folder (HOME is not set).");
  return std::filesystem::path(home) / ".local" / "share" / kBundleIdentifier;
}

}  // namespace fernleaf
