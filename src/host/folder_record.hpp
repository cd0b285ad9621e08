#pragma once
// `Folder` and the registry as held in memory, with their JSON forms.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fernleaf {

struct Folder {
  std::string path;  // canonical absolute path as text
  std::string name;  // its last component, or the whole path for the root
  bool operator==(const Folder&) const = default;
};

struct Workspaces {
  std::string active;  // "" when no folder is active
  std::vector<Folder> folders;  // most recently activated first
};

Folder folder_for(const std::filesystem::path& canonical);

nlohmann::ordered_json to_json(const Folder& folder);
nlohmann::ordered_json to_json(const std::vector<Folder>& folders);
// Compact, keys in order: {"active":…,"folders":[{"path":…,"name":…}]}
std::string registry_text(const Workspaces& registry);

}  // namespace fernleaf
