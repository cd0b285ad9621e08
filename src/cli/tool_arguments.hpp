#pragma once
// The command line's window-less commands, as typed:
//
//   fernleaf list FOLDER [--json]
//   fernleaf search FOLDER QUERY [--json]
//   fernleaf tasks FOLDER [--open|--done|--all] [--json]
//   fernleaf tick FOLDER PATH:LINE [--json]
//
// Pure: nothing is looked at here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"

namespace fernleaf {

struct ToolRequest {
  enum class Command { List, Search, Tasks, Tick };
  enum class Shown { Open, Done, All };

  Command command = Command::List;
  std::string folder;
  bool json = false;
  std::string query;            // search
  Shown shown = Shown::Open;    // tasks
  std::string path;             // tick: the note, relative to the folder
  uint32_t line = 0;            // tick: 1-based
};

// True when a command line's first argument names one of these commands.
bool tool_command(std::string_view first);

// `arguments` leaves out the program name; the first is the command. None:
// the command's help was asked for. Failure: the usage error, one line.
Result<std::optional<ToolRequest>> parse_tool_arguments(const std::vector<std::string>& arguments);

}  // namespace fernleaf
