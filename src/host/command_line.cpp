/*
 * Turns the program's arguments into a CommandLine in one left-to-right pass, and holds the help
 * text. Help and version end the scan at once, so the arguments after them, even unknown options,
 * are never checked. "--" makes every later argument a folder. At most one folder is taken; a
 * second one is a usage error naming that argument.
 */
#include "host/command_line.hpp"

namespace fernleaf {

Result<CommandLine> parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool options_ended = false;
  for (const std::string& argument : arguments) {
    // A lone "-" is too short to be an option and counts as a folder, as does every argument after
    // "--".
    const bool option = !options_ended && argument.size() > 1 && argument[0] == '-';
    if (!option) {
      // Folders are counted whatever their spelling: "notes" followed by "-" fails on the "-".
      if (line.folder) return fail("Fernleaf opens one folder at a time; " + argument + " is one too many.");
      line.folder = argument;
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "--help" || argument == "-h") {
      // Returning here means "--help --bogus" prints the help instead of failing.
      line.action = CommandLine::Action::Help;
      return line;
    } else if (argument == "--version") {
      line.action = CommandLine::Action::Version;
      return line;
    } else if (argument == "--automation") {
      // This only sets a flag and the scan goes on, so the option may stand before or after the
      // folder.
      line.automation = true;
    } else {
      // Only the exact spellings above are options; combined short flags such as "-hv" fail here.
      return fail("Unknown option " + argument + ". Try fernleaf --help.");
    }
  }
  return line;
}

// Plain text with each line ending in "\n", ready to print as it is.
std::string help_text() {
  return "Usage: fernleaf [FOLDER]\n"
         "       fernleaf list FOLDER [--json]\n"
         "       fernleaf search FOLDER QUERY [--json]\n"
         "       fernleaf tasks FOLDER [--open | --done | --all] [--json]\n"
         "       fernleaf tick FOLDER PATH:LINE [--json]\n"
         "\n"
         "A quiet home for your Markdown notes.\n"
         "\n"
         "FOLDER is added to your notes folders and opened. If Fernleaf is\n"
         "already running, its window opens the folder and comes to the front.\n"
         "\n"
         "Commands, run in the terminal without opening the window (no display\n"
         "is needed, and your list of notes folders is left as it is):\n"
         "  list     every note, PDF and image in FOLDER: modified time, kind, path\n"
         "  search   the files whose path or text contains QUERY (letter case\n"
         "           ignored): path, and the matching line of a note's text\n"
         "  tasks    the task items (\"- [ ] ...\") of every note, as the Todos page\n"
         "           finds them: --open (the default), --done or --all\n"
         "  tick     ticks the open task, or unticks the done one, whose item\n"
         "           starts on line LINE of the note PATH (relative to FOLDER);\n"
         "           refused when that line no longer holds a task\n"
         "A conflict copy that a sync tool made (Syncthing, Nextcloud, Dropbox)\n"
         "is shown with the note it is a copy of; its tasks are not counted.\n"
         "A folder named like a command is given as ./list.\n"
         "\n"
         "  --json   one JSON record per line: the listing entries (path, name,\n"
         "           kind, modified, snippet, and matches, the number of matching\n"
         "           lines, for a match in the text; conflict_of and conflict_date\n"
         "           for a conflict copy) or the task records (path, line, offset,\n"
         "           text, checked, revision) that the window works with\n"
         "\n"
         "Exit status: 0 when something was found (or ticked), 1 when nothing\n"
         "was (or the tick was refused), 2 for a wrong command line or folder.\n"
         "Warnings about files that could not be read go to standard error.\n"
         "\n"
         "Options:\n"
         "  -h, --help     show this help and exit\n"
         "  --version      show the version and exit\n"
         "  --automation   allow a WebDriver session (for tests); always runs\n"
         "                 on its own, never hands over to a running Fernleaf\n";
}

}  // namespace fernleaf
