#pragma once
// Which addresses a person may open in the desktop's browser from a note: web
// addresses (http, https) with a host, and mail addresses (mailto). Anything
// else, a file, a script or another program's scheme, stays in the note.

#include <cstddef>
#include <string_view>

#include "support/result.hpp"

namespace fernleaf {

// Longer than any address a person follows; one command line argument of the
// browser holds at most 128 KiB.
inline constexpr size_t kLongestBrowserAddress = 32 * 1024;

// Failure: unsupported for another scheme or an address that is not
// complete (no host, spaces or control characters in it, not UTF-8);
// too_large past kLongestBrowserAddress.
Result<void> check_browser_address(std::string_view address);

}  // namespace fernleaf
