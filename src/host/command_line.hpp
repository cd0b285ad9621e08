#pragma once
// What the program was asked to do on its command line: start (optionally
// opening a notes folder), or print its help or version. Pure: no file is
// looked at here; the folder is checked where the folder chooser's answer is.

#include <optional>
#include <string>
#include <vector>

#include "support/result.hpp"

namespace fernleaf {

struct CommandLine {
  enum class Action { Start, Help, Version };
  Action action = Action::Start;
  // Allow a WebDriver session; such an instance never hands over to a running one.
  bool automation = false;
  // As given: relative to the working folder of the process that was started.
  std::optional<std::string> folder;
};

// `arguments` leaves out the program name. Failure: the usage error, one line.
Result<CommandLine> parse_command_line(const std::vector<std::string>& arguments);

// The text `--help` prints, ending in a newline.
std::string help_text();

// Exit status of a start that could not do what its command line asked.
inline constexpr int kUsageExitStatus = 2;

}  // namespace fernleaf
