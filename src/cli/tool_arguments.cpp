/*
 * Turns a window-less command line into a ToolRequest. The first argument is looked up in a fixed
 * table that gives the command, how many operands it takes and how the usage message names them.
 * Later arguments are split into options and operands, and "--" ends the options. Asking for help
 * gives an empty optional. Every other problem is a usage failure ending in a pointer to --help.
 */
#include "cli/tool_arguments.hpp"

#include <array>
#include <charconv>
#include <utility>

namespace fernleaf {
namespace {

struct CommandName {
  std::string_view name;
  ToolRequest::Command command;
  std::string_view operands;  // as the usage line names them
  size_t count;
};
// Each count is exactly the number of operands the command accepts; the operands text only feeds
// the usage message.
constexpr std::array<CommandName, 4> kCommands{{
    {"list", ToolRequest::Command::List, "FOLDER", 1},
    {"search", ToolRequest::Command::Search, "FOLDER and QUERY", 2},
    {"tasks", ToolRequest::Command::Tasks, "FOLDER", 1},
    {"tick", ToolRequest::Command::Tick, "FOLDER and PATH:LINE", 2},
}};

const CommandName* command_named(std::string_view name) {
  for (const CommandName& command : kCommands)
    if (command.name == name) return &command;
  return nullptr;
}

Failure usage(const std::string& text) { return fail(ErrorCode::InvalidArgs, text + " Try fernleaf --help."); }

// "Notes/Plan.md:12": the path before the last ":", the line after it.
bool split_place(const std::string& place, std::string& path, uint32_t& line) {
  const size_t colon = place.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  const char* first = place.data() + colon + 1;
  const char* last = place.data() + place.size();
  const auto [end, error] = std::from_chars(first, last, line);
  // Refuses no digits, trailing text such as "12x", values too large for uint32_t, and 0, since
  // lines are 1-based.
  if (first == last || error != std::errc() || end != last || line == 0) return false;
  path = place.substr(0, colon);
  return true;
}

}  // namespace

bool tool_command(std::string_view first) { return command_named(first) != nullptr; }

Result<std::optional<ToolRequest>> parse_tool_arguments(const std::vector<std::string>& arguments) {
  const CommandName* command = arguments.empty() ? nullptr : command_named(arguments[0]);
  if (command == nullptr) return usage("Name one of the commands list, search, tasks or tick.");
  ToolRequest request;
  request.command = command->command;
  const std::string name(command->name);

  std::vector<std::string> operands;
  bool options_ended = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" counts as an operand; after "--", even "-x" does.
    const bool option = !options_ended && argument.size() > 1 && argument[0] == '-';
    if (!option) {
      operands.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "--help" || argument == "-h") {
      // Help ends parsing at once, ahead of any operand-count check and of unknown options that
      // come after it.
      return std::optional<ToolRequest>{};
    } else if (argument == "--json") {
      request.json = true;
    } else if (command->command == ToolRequest::Command::Tasks &&
               (argument == "--open" || argument == "--done" || argument == "--all")) {
      // With several of these options, the last one wins.
      request.shown = argument == "--open"   ? ToolRequest::Shown::Open
                      : argument == "--done" ? ToolRequest::Shown::Done
                                             : ToolRequest::Shown::All;
    } else {
      return usage("Unknown option " + argument + " for fernleaf " + name + ".");
    }
  }
  // This check comes after the loop, so operands[0] and operands[1] below are always in range.
  if (operands.size() != command->count) {
    return usage("fernleaf " + name + " takes " + std::string(command->operands) + ".");
  }
  request.folder = operands[0];
  if (request.command == ToolRequest::Command::Search) request.query = operands[1];
  if (request.command == ToolRequest::Command::Tick && !split_place(operands[1], request.path, request.line)) {
    return usage("Name the task as PATH:LINE, for example Notes/Plan.md:12; " + operands[1] + " is not one.");
  }
  return std::optional<ToolRequest>{std::move(request)};
}

}  // namespace fernleaf
