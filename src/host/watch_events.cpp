#include "host/watch_events.hpp"

#include <variant>

#include "host/paced_changes.hpp"
#include "host/passing_files.hpp"
#include "support/path_text.hpp"

namespace fernleaf {
namespace {

// Sends what is due; each event's acknowledgement sends whatever merged
// behind it meanwhile. The callbacks hold the pacing state, so it outlives a
// watch that ends while an event is on its way.
void send(AppHandle& app, const std::shared_ptr<const std::string>& root,
          const std::shared_ptr<PacedChanges>& paced, const DueEvents& due) {
  const auto then = [&app, root, paced](PageEvent event) {
    return [&app, root, paced, event] { send(app, root, paced, paced->taken(event)); };
  };
  if (due.watch_error) app.emit_then("watch-error", *due.watch_error, then(PageEvent::WatchError));
  if (due.notes) app.emit_then("notes-changed", *root, then(PageEvent::NotesChanged));
  if (due.todo) {
    auto paths = nlohmann::ordered_json::array();
    for (const auto& path : due.todo->paths) paths.push_back(path);
    nlohmann::ordered_json payload;
    payload["folder"] = *root;
    payload["paths"] = std::move(paths);
    app.emit_then("todo-changed", payload, then(PageEvent::TodoChanged));
  }
}

}  // namespace

WatchHandler change_handler(AppHandle& app, std::string root_text,
                            std::shared_ptr<files::ListingCache> listings,
                            std::shared_ptr<OwnWrites> own_writes) {
  auto root = std::make_shared<const std::string>(std::move(root_text));
  auto paced = std::make_shared<PacedChanges>();
  return [&app, root, paced, listings = std::move(listings),
          own_writes = std::move(own_writes)](const WatchNotice& notice) {
    if (const auto* error = std::get_if<WatchError>(&notice)) {
      // Part of the tree may go unwatched from now on.
      listings->distrust();
      send(app, root, paced, paced->failure(error->message));
      return;
    }
    const auto& change = std::get<ChangeNotice>(notice);
    if (change.kind == ChangeKind::Access) return;

    // Before the events: the page may list the folder as soon as it hears.
    listings->changed();
    if (own_writes->only_own(change)) return;
    std::vector<std::string> paths;
    if (!change.rescan) {
      paths.reserve(change.paths.size());
      for (const auto& path : change.paths) {
        if (!passing_file(path)) paths.push_back(path_text(path));
      }
      // Only temporary files of a write that is still going on: its end tells.
      if (paths.empty() && !change.paths.empty()) return;
    }
    send(app, root, paced, paced->change(paths, change.rescan));
  };
}

}  // namespace fernleaf
