#pragma once
// A note's revision: the SHA-256 digest of its exact bytes, the only token by
// which a save notices that the file changed on disk.

#include <string>
#include <string_view>

namespace fernleaf::files {

// 64 lowercase hexadecimal digits.
std::string revision(std::string_view bytes);

}  // namespace fernleaf::files
