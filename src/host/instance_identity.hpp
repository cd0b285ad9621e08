#pragma once
// One Fernleaf per user profile: the name a running instance claims on the
// session bus, derived from the configuration folder it uses. Two starts with
// the same configuration folder share one window and one folder list; a
// start with another HOME or XDG_CONFIG_HOME runs an instance of its own.

#include <filesystem>
#include <string>

namespace fernleaf {

// `base` itself when `config_folder` is `default_config_folder` (the user's
// own ~/.config: the desktop entry and D-Bus activation keep working), else
// `base` with ".profile_" and 16 hex digits naming the folder. Folders are
// compared as given, after lexical normalisation; resolve links beforehand.
// The result is always a valid D-Bus name when `base` is.
std::string instance_identity(const std::string& base, const std::filesystem::path& config_folder,
                              const std::filesystem::path& default_config_folder);

}  // namespace fernleaf
