#include "host/named_folder.hpp"

namespace fernleaf {

Result<Folder> open_named_folder(Registry& registry, AppHandle& app, const std::string& path) {
  auto opened = registry.activate_answer(std::optional<std::filesystem::path>(path));
  if (!opened) return opened.failure();
  const Folder folder = **opened;
  app.emit("workspace-activated", to_json(folder));
  return folder;
}

}  // namespace fernleaf
