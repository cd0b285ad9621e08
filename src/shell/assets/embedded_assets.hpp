#pragma once
// The interface, compiled into the program as Brotli-compressed files keyed by
// URL path ("/index.html", "/assets/index-<hash>.js", ...).

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace fernleaf {

struct EmbeddedAsset {
  std::string_view path;
  std::string_view mime;
  const unsigned char* data;  // Brotli stream
  size_t size;
  size_t original_size;
};

// The table generated at build time.
std::span<const EmbeddedAsset> embedded_assets();

// The asset served for a request path: the path itself, else the path with
// ".html" appended, else with "/index.html" appended, else "/index.html".
// None only when the table has no entry document at all.
const EmbeddedAsset* find_asset(std::span<const EmbeddedAsset> table, std::string_view path);

Result<std::string> decompress_asset(const EmbeddedAsset& asset);

}  // namespace fernleaf
