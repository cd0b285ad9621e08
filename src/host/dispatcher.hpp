#pragma once
// The command table: named commands with JSON arguments, each answered once
// with a JSON value or a failure (a code and a message). README.md lists
// them.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "files/trash_port.hpp"
#include "host/app_handle.hpp"
#include "host/app_state.hpp"
#include "host/command_reply.hpp"
#include "host/registry.hpp"
#include "host/runtime.hpp"
#include "support/result.hpp"

namespace fernleaf {

class Dispatcher {
 public:
  Dispatcher(AppHandle& app, AppState& state, Registry& registry, Runtime& runtime, files::TrashPort& trash)
      : app_(app), state_(state), registry_(registry), runtime_(runtime), trash_(trash) {}

  // Returns false when `name` is not a command; the shell then answers
  // "Command <name> not found".
  bool dispatch(std::string_view name, const nlohmann::json& args, Responder respond);

 private:
  bool route(std::string_view name, const nlohmann::json& args, const Responder& respond);

  AppHandle& app_;
  AppState& state_;
  Registry& registry_;
  Runtime& runtime_;
  files::TrashPort& trash_;
};

std::string command_not_found(std::string_view name);

}  // namespace fernleaf
