#include "cli/launch.hpp"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/tool_commands.hpp"
#include "support/system_calls.hpp"

namespace fernleaf {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDesktopProgram = "fernleaf-gtk";
constexpr const char* kTaskProgram = "fernleaf-tasks";

// Beside this program in a build folder; installed, in
// <prefix>/libexec/fernleaf/ beside <prefix>/bin/.
fs::path helper_program(const char* name) {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return name;
  const fs::path beside = self.parent_path() / name;
  if (fs::exists(beside, error)) return beside;
  return self.parent_path().parent_path() / "libexec" / "fernleaf" / name;
}

bool runs_here(const std::vector<std::string>& arguments) {
  return !arguments.empty() && (arguments[0] == "list" || arguments[0] == "search");
}

// Tasks and tick need the script engine, not the window's toolkit, which
// took longer to load than the task list of a few thousand notes to make.
bool needs_script_engine(const std::vector<std::string>& arguments) {
  return !arguments.empty() && (arguments[0] == "tasks" || arguments[0] == "tick");
}

}  // namespace

int launch(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (runs_here(arguments)) {
    // A listing and a search read no tasks.
    return run_tool_command(arguments, [] { return Result<std::unique_ptr<TaskExtraction>>(fail("No task script here.")); });
  }
  std::vector<std::string> forwarded(argv, argv + argc);
  if (forwarded.empty()) forwarded.push_back("fernleaf");
  const char* program = needs_script_engine(arguments) ? kTaskProgram : kDesktopProgram;
  const Failure failure = sys::exec(helper_program(program), forwarded);
  std::fprintf(stderr, "Could not start Fernleaf: %s\n", failure.message.c_str());
  return 1;
}

}  // namespace fernleaf
