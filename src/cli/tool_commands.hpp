#pragma once
// The command line's window-less commands at work: list, search, tasks and
// tick on a notes folder named on the command line. Nothing of the window
// starts (no display, no session bus), and the registry of notes folders is
// neither read nor written. Records go to standard output, one a line as
// JSON (`--json`: the records the page receives) or as aligned text;
// warnings and failures go to standard error, with the window's messages.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/task_extraction.hpp"
#include "cli/tool_arguments.hpp"

namespace fernleaf {

// Exit statuses: something was found (or ticked); nothing was; the command
// line or the folder was wrong (kUsageExitStatus, command_line.hpp).
inline constexpr int kFoundExitStatus = 0;
inline constexpr int kNothingFoundExitStatus = 1;

using StartTaskExtraction = std::function<Result<std::unique_ptr<TaskExtraction>>()>;

// Runs `request`; answers the exit status.
int run_tool(const ToolRequest& request, const StartTaskExtraction& start_extraction, std::FILE* out,
             std::FILE* err);

// The same for a command line whose first argument names the command
// (tool_arguments.hpp), on standard output and error: a usage error, the
// help, or the command's run.
int run_tool_command(const std::vector<std::string>& arguments, const StartTaskExtraction& start_extraction);

}  // namespace fernleaf
