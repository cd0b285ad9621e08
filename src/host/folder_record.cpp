/*
 * Builds Folder records from canonical paths and writes them and the registry as JSON, with the
 * keys in a fixed order.
 */
#include "host/folder_record.hpp"

#include "support/path_text.hpp"

namespace fernleaf {
Folder folder_for(const std::filesystem::path& canonical) {
  const auto last = canonical.filename();
  // The root "/" has an empty filename, so its name becomes the whole path, "/".
  return Folder{path_text(canonical), path_text(last.empty() ? canonical : last)};
}

nlohmann::ordered_json to_json(const Folder& folder) {
  nlohmann::ordered_json out;
  out["path"] = folder.path;
  out["name"] = folder.name;
  return out;
}

nlohmann::ordered_json to_json(const std::vector<Folder>& folders) {
  auto out = nlohmann::ordered_json::array();
  for (const auto& folder : folders) out.push_back(to_json(folder));
  return out;
}

std::string registry_text(const Workspaces& registry) {
  nlohmann::ordered_json out;
  out["active"] = registry.active;
  out["folders"] = to_json(registry.folders);
  // dump() with no indent gives the compact one-line form.
  return out.dump();
}

}  // namespace fernleaf
