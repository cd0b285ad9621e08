#include "host/run.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/task_extraction.hpp"
#include "cli/tool_arguments.hpp"
#include "cli/tool_commands.hpp"
#include "host/app_config.hpp"
#include "host/app_state.hpp"
#include "host/command_line.hpp"
#include "host/dispatcher.hpp"
#include "host/exit_handshake.hpp"
#include "host/instance_port.hpp"
#include "host/memory_release.hpp"
#include "host/named_folder.hpp"
#include "host/platform.hpp"
#include "host/registry.hpp"
#include "host/runtime.hpp"
#include "support/app_identity.hpp"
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

// A relative folder names one in the working folder of this process, which
// the running instance that may receive it does not share.
std::string absolute_folder(const std::string& given) {
  std::error_code error;
  const auto absolute = std::filesystem::absolute(given, error);
  // Left as given, the chooser's path rules explain what is wrong with it.
  return error || given.empty() ? given : absolute.string();
}

// The command line as a running instance receives it: the folder is absolute
// by now (or empty), so it cannot be taken for an option.
std::vector<std::string> hand_over_arguments(const CommandLine& line) {
  if (!line.folder) return {};
  return {*line.folder};
}

// A later start's command line: the folder it names opens here and the window
// comes to the front. Answers that start's exit status.
int receive_hand_over(const HandOver& hand_over, Registry& registry, WindowShell& window_shell) {
  auto line = parse_command_line(hand_over.arguments);
  if (!line) {
    hand_over.print_error(line.error());
    return kUsageExitStatus;
  }
  if (line->folder) {
    auto opened = open_named_folder(registry, window_shell, *line->folder);
    if (!opened) {
      hand_over.print_error(opened.error());
      return kUsageExitStatus;
    }
  }
  window_shell.present(hand_over.startup_id);
  return 0;
}

}  // namespace

int run(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // A command of the terminal: nothing of the window starts.
  if (!arguments.empty() && tool_command(arguments[0])) return run_tool_command(arguments, start_task_extraction);
  auto line = parse_command_line(arguments);
  if (!line) {
    std::fprintf(stderr, "%s\n", line.error().c_str());
    return kUsageExitStatus;
  }
  if (line->action == CommandLine::Action::Help) {
    std::fputs(help_text().c_str(), stdout);
    return 0;
  }
  if (line->action == CommandLine::Action::Version) {
    std::printf("Fernleaf %s\n", app_version().c_str());
    return 0;
  }
  if (line->folder) line->folder = absolute_folder(*line->folder);

  // A second window would autosave the same notes: a running Fernleaf takes
  // this start over. Tests run side by side, each instance on its own.
  std::unique_ptr<PrimaryInstance> primary;
  if (!line->automation) {
    auto claim = claim_instance(kBundleIdentifier, hand_over_arguments(*line));
    if (!claim) {
      std::fprintf(stderr, "Fernleaf runs on its own: %s\n", claim.error().c_str());
    } else if (claim->handed_over_status) {
      return *claim->handed_over_status;
    } else {
      primary = std::move(claim->primary);
    }
  }

  tune_allocator();
  auto config = build_config_on_large_stack(line->automation);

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
  Dispatcher dispatcher(window_shell, state, registry, runtime, *platform->trash);
  window_shell.set_command_handler(
      [&dispatcher](std::string_view name, const nlohmann::json& args, Responder respond) {
        return dispatcher.dispatch(name, args, std::move(respond));
      });

  // The page restores the active folder when it starts: the one named here.
  if (line->folder) {
    auto opened = open_named_folder(registry, window_shell, *line->folder);
    if (!opened) {
      std::fprintf(stderr, "%s\n", opened.error().c_str());
      runtime.stop();
      return kUsageExitStatus;
    }
  }
  if (primary) {
    primary->on_hand_over([&](const HandOver& hand_over) { return receive_hand_over(hand_over, registry, window_shell); });
  }

  ExitHandshake exit_handshake;
  const int status = window_shell.run([&](ExitRequest& request) { exit_handshake.handle(window_shell, request); });
  // No event loop answers later starts from here on: the next one becomes the primary.
  primary.reset();
  // Commands still running finish before the state they use goes away.
  runtime.stop();
  return status;
}

}  // namespace fernleaf
