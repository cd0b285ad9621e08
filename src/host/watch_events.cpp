#include "host/watch_events.hpp"

#include <variant>

#include "support/path_text.hpp"

namespace fernleaf {

WatchHandler change_handler(AppHandle& app, std::string root_text) {
  return [&app, root = std::move(root_text)](const WatchNotice& notice) {
    if (const auto* error = std::get_if<WatchError>(&notice)) {
      app.emit("watch-error", error->message);
      return;
    }
    const auto& change = std::get<ChangeNotice>(notice);
    if (change.kind == ChangeKind::Access) return;

    app.emit("notes-changed", root);
    auto paths = nlohmann::ordered_json::array();
    if (!change.rescan) {
      for (const auto& path : change.paths) paths.push_back(path_text(path));
    }
    nlohmann::ordered_json payload;
    payload["folder"] = root;
    payload["paths"] = std::move(paths);
    app.emit("todo-changed", payload);
  };
}

}  // namespace fernleaf
