#pragma once
// Names a new note may take: the same on every platform, whatever the local
// file system would accept, so that a notes folder can move between systems.

#include <string_view>

namespace fernleaf::files {

// One path segment: not empty, not ending in a space or ".", no control
// character (U+0000-U+001F, U+007F-U+009F), none of <>:"\|?*, and not a
// reserved device name (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9) before its
// first ".", in any ASCII case.
bool portable_name(std::string_view segment);

// The refusal of a name that breaks these rules.
inline constexpr const char* kNotPortable = "Choose a valid cross-platform filename.";

// Every "/"-separated segment of `relative` is a portable name; empty
// segments (leading, trailing or doubled "/") are not.
bool portable_relative(std::string_view relative);

}  // namespace fernleaf::files
