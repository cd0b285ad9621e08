#include <string>
#include <vector>

#include "cli/task_extraction.hpp"
#include "cli/tool_commands.hpp"

// The task commands (tasks, tick) with the page's script engine and nothing
// of the window: `fernleaf` becomes this program for them.
int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return fernleaf::run_tool_command(arguments, fernleaf::start_task_extraction);
}
