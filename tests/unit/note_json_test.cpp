#include "files/note_json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace fernleaf::files {
namespace {

std::string tree_text(const nlohmann::ordered_json& tree) {
  return tree.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The answers written straight from the notes must be the text of their JSON
// trees, byte for byte, whatever the notes hold.
TEST(NoteJson, IsTheTextOfTheRecords) {
  std::string controls;
  for (char c = 1; c < 0x20; ++c) controls.push_back(c);
  const Note notes[] = {
      {"a.md", "", "e3b0"},
      {"quote \" and \\ .md", "line\r\nnext\ttab " + controls + std::string(1, '\0') + " end", "ab12"},
      {"caf\u00E9/\U0001F642.md", "\xEF\xBB\xBF# T\u00EEtle \u2028 \u2029 \uFFFD \x7F <script>", "cd34"},
  };
  for (const Note& note : notes) {
    SCOPED_TRACE(note.path);
    EXPECT_EQ(note_json(note), tree_text(to_json(note)));
  }
  NoteReads reads;
  reads.reads.emplace_back(notes[1]);
  reads.reads.emplace_back(fail("b.md: This note exceeds the 20 MiB limit."));
  reads.reads.emplace_back(notes[2]);
  EXPECT_EQ(note_reads_json(reads), tree_text(to_json(reads)));
  EXPECT_EQ(note_reads_json(NoteReads{}), "[]");
}

}  // namespace
}  // namespace fernleaf::files
