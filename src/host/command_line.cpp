#include "host/command_line.hpp"

namespace fernleaf {

Result<CommandLine> parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool options_ended = false;
  for (const std::string& argument : arguments) {
    const bool option = !options_ended && argument.size() > 1 && argument[0] == '-';
    if (!option) {
      if (line.folder) return fail("Fernleaf opens one folder at a time; " + argument + " is one too many.");
      line.folder = argument;
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "--help" || argument == "-h") {
      line.action = CommandLine::Action::Help;
      return line;
    } else if (argument == "--version") {
      line.action = CommandLine::Action::Version;
      return line;
    } else if (argument == "--automation") {
      line.automation = true;
    } else {
      return fail("Unknown option " + argument + ". Try fernleaf --help.");
    }
  }
  return line;
}

std::string help_text() {
  return "Usage: fernleaf [FOLDER]\n"
         "\n"
         "A quiet home for your Markdown notes.\n"
         "\n"
         "FOLDER is added to your notes folders and opened. If Fernleaf is\n"
         "already running, its window opens the folder and comes to the front.\n"
         "\n"
         "Options:\n"
         "  -h, --help     show this help and exit\n"
         "  --version      show the version and exit\n"
         "  --automation   allow a WebDriver session (for tests); always runs\n"
         "                 on its own, never hands over to a running Fernleaf\n";
}

}  // namespace fernleaf
