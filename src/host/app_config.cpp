/*
 * Fills the shell configuration with the program's fixed identity, window and content security
 * policy. Only the automation flag comes from the caller.
 */
#include "host/app_config.hpp"

#include "host/registry.hpp"

namespace fernleaf {

// The build passes the project's version.
std::string app_version() { return FERNLEAF_VERSION; }

ShellConfig app_config(bool automation) {
  ShellConfig config;
  config.product_name = "Fernleaf";
  config.version = app_version();
  config.identifier = kBundleIdentifier;
  config.description = "A quiet home for your Markdown notes";
  config.window = WindowDefinition{"main", "Fernleaf", 1280, 820, 760, 520, Rgba{250, 250, 247, 255}};
  config.content_security_policy = kContentSecurityPolicy;
  config.automation = automation;
  return config;
}

}  // namespace fernleaf
