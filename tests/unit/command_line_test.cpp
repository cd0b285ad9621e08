/*
 * Checks parse_command_line on lists of arguments: which action it picks, whether automation is
 * on, which folder it keeps, and the exact text of each refusal. The first test covers lists that
 * parse; the second covers lists that fail.
 */
#include <gtest/gtest.h>

#include "host/command_line.hpp"

namespace fernleaf {
namespace {

using Action = CommandLine::Action;

// Rules the cases pin down: a bare argument is the folder, and `--automation` may come before or
// after it. After "--", every argument is taken as a name, even one that looks like an option.
// Help and version stop the parse, so a folder given before them is kept and nothing after them is
// checked: in "/n --version /m", /m is neither taken nor refused.
TEST(CommandLineTest, ReadsWhatTheProgramIsAskedToDo) {
  struct Case {
    std::vector<std::string> arguments;
    Action action;
    bool automation;
    std::optional<std::string> folder;
  };
  const Case cases[] = {
      {{}, Action::Start, false, std::nullopt},
      {{"notes"}, Action::Start, false, "notes"},
      {{"/home/a/My Notes"}, Action::Start, false, "/home/a/My Notes"},
      {{"--automation"}, Action::Start, true, std::nullopt},
      {{"--automation", "/n"}, Action::Start, true, "/n"},
      {{"/n", "--automation"}, Action::Start, true, "/n"},
      // A folder whose name looks like an option, after "--"; a lone "-" is a name.
      {{"--", "--automation"}, Action::Start, false, "--automation"},
      {{"-"}, Action::Start, false, "-"},
      {{"--help"}, Action::Help, false, std::nullopt},
      {{"-h"}, Action::Help, false, std::nullopt},
      {{"--version"}, Action::Version, false, std::nullopt},
      // Help and version answer at once, whatever follows.
      {{"--help", "--bogus"}, Action::Help, false, std::nullopt},
      {{"/n", "--version", "/m"}, Action::Version, false, "/n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    auto line = parse_command_line(c.arguments);
    // ASSERT ends the whole test at the first case that fails to parse, since the fields read
    // below exist only on a parsed line.
    ASSERT_TRUE(line.ok()) << line.error();
    EXPECT_EQ(line->action, c.action);
    EXPECT_EQ(line->automation, c.automation);
    EXPECT_EQ(line->folder, c.folder);
  }
}

// The "/n -- -m" case shows that "--" only turns "-m" into a name; it does not lift the one-folder
// rule.
TEST(CommandLineTest, RefusesUnknownOptionsAndASecondFolder) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--bogus"}, "Unknown option --bogus. Try fernleaf --help."},
      {{"/n", "-x"}, "Unknown option -x. Try fernleaf --help."},
      {{"/n", "/m"}, "Fernleaf opens one folder at a time; /m is one too many."},
      {{"/n", "--", "-m"}, "Fernleaf opens one folder at a time; -m is one too many."},
  };
  for (const auto& [arguments, message] : cases) {
    auto line = parse_command_line(arguments);
    ASSERT_FALSE(line.ok()) << ::testing::PrintToString(arguments);
    EXPECT_EQ(line.error(), message);
  }
}

}  // namespace
}  // namespace fernleaf
