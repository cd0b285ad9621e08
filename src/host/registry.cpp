/*
 * Keeps the list of notes folders in "workspace.json" in the app's config folder, and the open
 * workspace in `state_`. `activate_locked` checks the folder, starts a watcher whose change
 * handler shares the listing cache and own-writes record with the new workspace, saves the file
 * and only then replaces the workspace. `changes_` serializes each read-modify-write of the file.
 * `choose_workspace` does not hold it while the chooser is open, and `activate` takes it
 * afterwards; `list_workspaces` reads without it.
 */
#include "host/registry.hpp"

#include <cerrno>
#include <cstdlib>

#include "host/notes_folder_check.hpp"
#include "host/registry_file.hpp"
#include "host/watch_events.hpp"
#include "support/os_error.hpp"
#include "support/temp_file.hpp"

namespace fernleaf {
namespace {

constexpr const char* kNoRegistry = "No notes folders have been added yet.";

}  // namespace

Result<std::filesystem::path> Registry::config_path() {
  // The folder is created on each call, so a first save has somewhere to go.
  auto folder = app_.app_config_dir();
  if (!folder) return folder.failure();
  std::error_code error;
  std::filesystem::create_directories(*folder, error);
  if (error) return os_failure(error.value());
  return *folder / "workspace.json";
}

Result<std::optional<Workspaces>> Registry::load_workspaces() {
  auto path = config_path();
  if (!path) return path.failure();
  return load_registry_file(*path);
}

Result<void> Registry::save_workspaces(const Workspaces& registry) {
  auto path = config_path();
  if (!path) return path.failure();
  if (!path->has_parent_path()) return fail("Invalid config folder");
  return write_file_atomically(*path, registry_text(registry));
}

Result<Folder> Registry::activate(const std::string& path) {
  std::lock_guard changes(changes_);
  return activate_locked(path);
}

Result<Folder> Registry::activate_locked(const std::string& path) {
  // Nothing changes until every check has passed, and the file is written
  // before memory, so the two never disagree about a successful activation.
  auto canonical = checked_notes_folder(path);
  if (!canonical) return canonical.failure();

  const Folder folder = folder_for(*canonical);
  auto listings = std::make_shared<files::ListingCache>();
  // Both records are shared by the change handler and the workspace, so notices see what commands
  // record.
  auto own_writes = std::make_shared<OwnWrites>();
  auto watcher = watches_.create(change_handler(app_, folder.path, listings, own_writes));
  if (!watcher) return lead_in("Could not start file watcher: ", watcher.failure());
  // A watcher failure returns before the file or the workspace is touched.
  if (auto watching = (*watcher)->watch_recursive(*canonical); !watching) {
    return lead_in("Could not watch folder: ", watching.failure());
  }

  auto loaded = load_workspaces();
  if (!loaded) return loaded.failure();
  // No file yet starts an empty list.
  Workspaces registry = loaded->value_or(Workspaces{});
  // Removing and then inserting at the front moves the folder to the top with no duplicate: [A, B,
  // C] activating C gives [C, A, B].
  std::erase_if(registry.folders, [&](const Folder& f) { return f.path == folder.path; });
  registry.folders.insert(registry.folders.begin(), folder);
  registry.active = folder.path;
  // A failed save returns before memory changes, so the previous workspace stays open.
  FERNLEAF_TRY(save_workspaces(registry));

  return state_.with_lock([&](std::optional<Workspace>& workspace) -> Result<Folder> {
    workspace = Workspace{*canonical, std::move(listings), std::move(own_writes), std::move(watcher.value())};
    return folder;
  });
}

Result<std::optional<Folder>> Registry::restore_workspace() {
  std::lock_guard changes(changes_);
  auto loaded = load_workspaces();
  if (!loaded) return loaded.failure();
  // No file, or no active folder, is an empty answer rather than a failure.
  if (!loaded->has_value() || (*loaded)->active.empty()) return std::optional<Folder>{};
  // The saved path is checked again, so a folder removed since then fails here.
  auto folder = activate_locked((*loaded)->active);
  if (!folder) return folder.failure();
  return std::optional<Folder>{std::move(*folder)};
}

Result<std::optional<Folder>> Registry::choose_workspace() {
  // The chooser waits for a person: the registry is not held meanwhile.
  return activate_answer(app_.pick_folder(kChooserTitle));
}

Result<std::optional<Folder>> Registry::activate_answer(Result<std::optional<std::filesystem::path>> answer) {
  if (!answer) return answer.failure();
  // No path (the chooser was cancelled) is an empty answer.
  if (!answer->has_value()) return std::optional<Folder>{};
  // `activate` takes `changes_` itself.
  auto folder = activate((*answer)->string());
  if (!folder) return folder.failure();
  return std::optional<Folder>{std::move(*folder)};
}

Result<std::vector<Folder>> Registry::list_workspaces() {
  auto loaded = load_workspaces();
  if (!loaded) return loaded.failure();
  if (!loaded->has_value()) return std::vector<Folder>{};
  return std::move((*loaded)->folders);
}

Result<Folder> Registry::switch_workspace(const std::string& path) {
  std::lock_guard changes(changes_);
  auto loaded = load_workspaces();
  if (!loaded) return loaded.failure();
  if (!loaded->has_value()) return fail(ErrorCode::NotFound, kNoRegistry);
  const auto& folders = (*loaded)->folders;
  // Paths are compared as exact text with the stored ones.
  const bool registered = std::any_of(folders.begin(), folders.end(), [&](const Folder& f) { return f.path == path; });
  if (!registered) return fail(ErrorCode::NotFound, "This folder is not in your Fernleaf folders.");
  return activate_locked(path);
}

Result<std::vector<Folder>> Registry::forget_workspace(const std::string& path) {
  std::lock_guard changes(changes_);
  auto loaded = load_workspaces();
  if (!loaded) return loaded.failure();
  if (!loaded->has_value()) return fail(ErrorCode::NotFound, kNoRegistry);
  Workspaces registry = std::move(**loaded);
  const bool was_active = registry.active == path;
  // The active mark is cleared before saving, so the file never names a forgotten folder as
  // active.
  if (was_active) registry.active.clear();
  std::erase_if(registry.folders, [&](const Folder& f) { return f.path == path; });
  FERNLEAF_TRY(save_workspaces(registry));
  // The workspace is closed only after the file is saved, and only when the forgotten folder was
  // the active one.
  if (was_active) {
    auto cleared = state_.with_lock([](std::optional<Workspace>& workspace) -> Result<bool> {
      workspace.reset();
      return true;
    });
    if (!cleared) return cleared.failure();
  }
  // Answers the folders that remain, in their saved order.
  return std::move(registry.folders);
}

}  // namespace fernleaf
