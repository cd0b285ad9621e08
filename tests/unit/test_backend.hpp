#pragma once
// The backend as the window runs it, on a temporary configuration folder: the
// pieces that the tests of the registry and of the commands set up alike.
// Test fixtures derive from these.

#include "fake_app_handle.hpp"
#include "host/dispatcher.hpp"
#include "host/registry.hpp"
#include "host/runtime.hpp"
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
  Dispatcher dispatcher{this->app, this->state, this->registry, this->runtime};
};

}  // namespace fernleaf
