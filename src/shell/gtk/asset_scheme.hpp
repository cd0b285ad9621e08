#pragma once
// Serves the embedded interface from the "fernleaf://localhost/" scheme, with
// the content security policy as a response header.

#include <webkit2/webkit2.h>

#include <span>
#include <string>

#include "shell/assets/embedded_assets.hpp"

namespace fernleaf::gtk {

inline constexpr const char* kAppScheme = "fernleaf";
inline constexpr const char* kAppOrigin = "fernleaf://localhost";

struct AssetScheme {
  std::span<const EmbeddedAsset> assets;
  std::string content_security_policy;
};

// `scheme` must outlive the context.
void register_asset_scheme(WebKitWebContext* context, const AssetScheme* scheme);

}  // namespace fernleaf::gtk
