#include "host/watch_events.hpp"

#include <variant>

#include "support/path_text.hpp"

namespace fernleaf {

WatchHandler change_handler(AppHandle& app, std::string root_text,
                            std::shared_ptr<files::ListingCache> listings) {
  return [&app, root = std::move(root_text), listings = std::move(listings)](const WatchNotice& notice) {
    if (const auto* error = std::get_if<WatchError>(&notice)) {
      // Part of the tree may go unwatched from now on.
      listings->distrust();
      app.emit("watch-error", error->message);
      return;
    }
    const auto& change = std::get<ChangeNotice>(notice);
    if (change.kind == ChangeKind::Access) return;

    // Before the events: the page may list the folder as soon as it hears.
    listings->changed();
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
