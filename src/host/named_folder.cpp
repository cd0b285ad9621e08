#include "host/named_folder.hpp"

namespace fernleaf {

Result<Folder> open_named_folder(Registry& registry, AppHandle& app, const std::string& path) {
  // A path was given, so activation yields a folder or fails.
  const std::optional<Folder> opened =
      FERNLEAF_TRY_VALUE(registry.activate_answer(std::optional<std::filesystem::path>(path)));
  app.emit("workspace-activated", to_json(*opened));
  return *opened;

}

}  // namespace fernleaf
