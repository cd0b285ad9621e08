#pragma once

namespace fernleaf::gtk {

// The script injected at document start that defines window.__FERNLEAF__.
extern const char* const kPageApiScript;

// Name of the script message handler the page posts to.
inline constexpr const char* kMessageHandler = "fernleaf";

}  // namespace fernleaf::gtk
