#pragma once
// The fixed configuration the program is built with: identity, the one
// window and the content security policy. The embedded assets are the
// platform shell's to serve.

#include <string>

#include "host/window_port.hpp"

namespace fernleaf {

inline constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
    "connect-src 'none'; font-src 'self'; object-src 'none'; frame-src 'none'; base-uri 'self'";

ShellConfig app_config(bool automation);

std::string app_version();

}  // namespace fernleaf
