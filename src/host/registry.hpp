#pragma once
// The registry of notes folders ("workspace.json"), the active folder and the
// guard through which every file command passes.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/app_handle.hpp"
#include "host/app_state.hpp"
#include "host/folder_record.hpp"
#include "support/path_text.hpp"
#include "support/result.hpp"

namespace fernleaf {

inline constexpr const char* kBundleIdentifier = "app.fernleaf.desktop";
inline constexpr const char* kChooserTitle = "Choose your notes folder";

// The registry operations. Changes to the file are read-modify-write of the
// whole file; they are serialised here so that two overlapping changes (a
// restore on a worker, a switch on the main thread) never lose one update.
class Registry {
 public:
  Registry(AppHandle& app, AppState& state) : app_(app), state_(state) {}

  Result<std::filesystem::path> config_path();
  // None when there is no registry file.
  Result<std::optional<Workspaces>> load_workspaces();
  Result<void> save_workspaces(const Workspaces& registry);

  Result<Folder> activate(const std::string& path);

  Result<std::optional<Folder>> restore_workspace();
  // Shows the chooser, then activates the answer.
  Result<std::optional<Folder>> choose_workspace();
  // The second half of choose_workspace: activates what the chooser answered.
  Result<std::optional<Folder>> activate_answer(Result<std::optional<std::filesystem::path>> answer);
  Result<std::vector<Folder>> list_workspaces();
  Result<Folder> switch_workspace(const std::string& path);
  Result<std::vector<Folder>> forget_workspace(const std::string& path);

 private:
  Result<Folder> activate_locked(const std::string& path);

  AppHandle& app_;
  AppState& state_;
  std::recursive_mutex changes_;  // held for a whole read-modify-write of the file
};

// The guard of every file command: with the state lock held for the whole
// operation, check that `folder` is still the active folder and run
// `operation` on its root.
template <class Operation>
auto in_workspace(AppState& state, const std::string& folder, Operation&& operation)
    -> decltype(operation(std::declval<const std::filesystem::path&>())) {
  return state.with_lock([&](std::optional<Workspace>& workspace)
                             -> decltype(operation(std::declval<const std::filesystem::path&>())) {
    if (!workspace) return fail("Open a notes folder first.");
    if (path_text(workspace->root) != folder) return fail("The active notes folder changed. Try again.");
    return operation(workspace->root);
  });
}

}  // namespace fernleaf
