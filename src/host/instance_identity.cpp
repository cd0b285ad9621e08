#include "host/instance_identity.hpp"

#include <cstdint>
#include <cstdio>

namespace fernleaf {
namespace {

// "/a/b/", "/a/./b" and "/a/b" name one folder.
std::string normal_text(const std::filesystem::path& folder) {
  std::string text = folder.lexically_normal().native();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// FNV-1a: stable across runs and builds, which std::hash is not.
std::uint64_t fnv1a(const std::string& text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace

std::string instance_identity(const std::string& base, const std::filesystem::path& config_folder,
                              const std::filesystem::path& default_config_folder) {
  const std::string folder = normal_text(config_folder);
  if (folder == normal_text(default_config_folder)) return base;
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(fnv1a(folder)));
  return base + ".profile_" + digits;
}

}  // namespace fernleaf
