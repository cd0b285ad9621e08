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
#include "host/folder_watch_port.hpp"
#include "support/app_identity.hpp"
#include "support/path_text.hpp"
#include "support/result.hpp"

namespace fernleaf {

inline constexpr const char* kChooserTitle = "Choose your notes folder";

// The registry operations. Changes to the file are read-modify-write of the
// whole file; they are serialised here so that two overlapping changes (a
// restore on a worker, a switch on the main thread) never lose one update.
class Registry {
 public:
  // `watches` starts the watcher of each folder that becomes active.
  Registry(AppHandle& app, AppState& state, FolderWatchPort& watches)
      : app_(app), state_(state), watches_(watches) {}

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
  FolderWatchPort& watches_;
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
    return operation(FERNLEAF_TRY_VALUE(active_workspace(workspace, folder))->root);
  });
}

}  // namespace fernleaf
