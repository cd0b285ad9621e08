#pragma once
// The backend as the window runs it, on a temporary configuration folder: the
// pieces that the tests of the registry and of the commands set up alike.
// Test fixtures derive from these.

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "fake_app_handle.hpp"
#include "host/dispatcher.hpp"
#include "host/registry.hpp"
#include "host/runtime.hpp"
#include "shell/trash/freedesktop_trash.hpp"
#include "shell/watch/inotify_watch_port.hpp"
#include "temp_folder.hpp"

namespace fernleaf {

// The registry, on the app handle `App` (the fake one unless a test needs another).
template <class App = FakeAppHandle>
struct TestRegistry {
  TempFolder temp;
  App app{temp / "config"};
  AppState state;
  InotifyWatchPort watches;
  Registry registry{app, state, watches};
};

// The same with the dispatcher and its thread pools.
template <class App = FakeAppHandle>
struct TestBackend : TestRegistry<App> {
  Runtime runtime;
  FreedesktopTrash trash;
  Dispatcher dispatcher{this->app, this->state, this->registry, this->runtime, this->trash};

  // The command's reply, waited for and told by `describe`; none when no command has that name.
  std::optional<std::string> reply_to(const std::string& name, const nlohmann::json& args,
                                      std::function<std::string(const CommandReply&)> describe) {
    auto promise = std::make_shared<std::promise<std::string>>();
    auto reply = promise->get_future();
    const bool handled = dispatcher.dispatch(
        name, args, [promise, describe](CommandReply result) { promise->set_value(describe(result)); });
    if (!handled) return std::nullopt;
    return reply.get();
  }
};

}  // namespace fernleaf
