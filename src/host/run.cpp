#include "host/run.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "host/app_config.hpp"
#include "host/app_state.hpp"
#include "host/dispatcher.hpp"
#include "host/exit_handshake.hpp"
#include "host/memory_release.hpp"
#include "host/platform.hpp"
#include "host/registry.hpp"
#include "host/runtime.hpp"
#include "support/temp_journal.hpp"

namespace fernleaf {
namespace {

constexpr size_t kConfigStackSize = 8 * 1024 * 1024;

struct ConfigJob {
  bool automation;
  std::optional<ShellConfig> config;
  std::string failure;
};

// The configuration is built on a thread of its own with a large stack,
// joined at once.
std::optional<ShellConfig> build_config_on_large_stack(bool automation) {
  ConfigJob job{automation, std::nullopt, {}};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kConfigStackSize);
  pthread_t thread;
  const int created = pthread_create(
      &thread, &attributes,
      [](void* data) -> void* {
        auto* job = static_cast<ConfigJob*>(data);
        try {
          job->config = app_config(job->automation);
        } catch (const std::exception& error) {
          job->failure = error.what();
        }
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attributes);
  if (created != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack\n");
    std::exit(1);
  }
  pthread_join(thread, nullptr);
  if (!job.config) {
    std::fprintf(stderr, "Fernleaf could not build its configuration: %s\n", job.failure.c_str());
    std::exit(101);
  }
  return job.config;
}

bool has_flag(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) return true;
  }
  return false;
}

}  // namespace

int run(int argc, char** argv) {
  tune_allocator();
  auto config = build_config_on_large_stack(has_flag(argc, argv, "--automation"));

  auto platform = start_platform(std::move(*config));
  if (!platform) {
    std::fprintf(stderr, "Could not start Fernleaf: %s\n", platform.error().c_str());
    return 1;
  }
  WindowShell& window_shell = *platform->shell;

  AppState state;
  Runtime runtime;
  // Temporary files that an earlier run left behind when it was killed go
  // first, on a pool thread: the window need not wait for them.
  runtime.spawn_blocking([] { remove_leftover_temp_files(); });
  Registry registry(window_shell, state, *platform->watches);
  Dispatcher dispatcher(window_shell, state, registry, runtime);
  window_shell.set_command_handler(
      [&dispatcher](std::string_view name, const nlohmann::json& args, Responder respond) {
        return dispatcher.dispatch(name, args, std::move(respond));
      });

  ExitHandshake exit_handshake;
  const int status = window_shell.run([&](ExitRequest& request) { exit_handshake.handle(window_shell, request); });
  // Commands still running finish before the state they use goes away.
  runtime.stop();
  return status;
}

}  // namespace fernleaf
