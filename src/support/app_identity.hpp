#pragma once
// The name under which Fernleaf keeps its per-user folders (configuration,
// data, state): the bundle identifier.

namespace fernleaf {

inline constexpr const char* kBundleIdentifier = "app.fernleaf.desktop";

}  // namespace fernleaf
