/*
 * Tests toggle_task, which flips one Markdown task box in a note on disk, and
 * byte_offset_of_utf16. Each toggle case writes the note, builds a TaskMark from the box's UTF-16
 * offset and the revision of the text the list saw, may then change or delete the file, and checks
 * the result, its revision and the disk, or the exact error.
 */
#include "files/task_toggle.hpp"

#include <gtest/gtest.h>

#include <string>

#include "files/revision.hpp"
#include "support/utf8.hpp"
#include "temp_folder.hpp"

namespace fernleaf::files {
namespace {

// Where the page would say the box's state character is: UTF-16 units of the text as read.
uint64_t utf16_offset(const std::string& text, const std::string& box) {
  // The +1 steps from "[" to the state character. The loop skips UTF-8 continuation bytes and
  // counts two units for a four-byte lead (0xF0 and up), since that character is a surrogate pair
  // in UTF-16.
  const size_t byte = text.find(box) + 1;
  uint64_t units = 0;
  for (size_t i = 0; i < byte; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

TEST(TaskToggleTest, WritesOnlyTheBoxOfTheTaskTheListSaw) {
  struct Case {
    const char* name;
    std::string before;     // on disk when the list was made
    std::string box;        // the first occurrence is the task's box
    // The state the list saw: false ticks the box, true unticks it; when it disagrees with the
    // file, the toggle is refused as moved.
    bool checked;
    std::string now;        // on disk when the tick comes; empty: as before; "-": gone
    std::string expected;   // on disk afterwards
    std::string error;      // or the message
  };
  // The BOM counts as one UTF-16 unit before the box, and it, the CRLF endings and the four-byte 🌿
  // must come back byte for byte.
  const std::string crlf_bom = "\xEF\xBB\xBF# Plan\r\n\r\n- [ ] \xF0\x9F\x8C\xBF fern\r\n- [X] done\r\n";
  const Case cases[] = {
      {"an open task is ticked", "- [ ] one\n- [ ] two\n", "[ ] one", false, "", "- [x] one\n- [ ] two\n", ""},
      {"a done task with X is unticked", "1. [X] done\n", "[X]", true, "", "1. [ ] done\n", ""},
      {"CRLF, BOM and a character beyond the basic plane are kept", crlf_bom, "[ ]", false, "",
       "\xEF\xBB\xBF# Plan\r\n\r\n- [x] \xF0\x9F\x8C\xBF fern\r\n- [X] done\r\n", ""},
      {"in a quote, nested", "> - - [ ] deep\n", "[ ]", false, "", "> - - [x] deep\n", ""},
      {"the note changed since", "- [ ] one\n", "[ ]", false, "- [ ] one!\n", "- [ ] one!\n",
       "This note changed. The task list has been refreshed; please try again."},
      {"the note is gone", "- [ ] one\n", "[ ]", false, "-", "-",
       "Cannot access Plan.md: No such file or directory (os error 2)"},
      {"the box is not where the list saw it", "- [ ] one\n", "[ ]", true, "", "- [ ] one\n",
       "This task moved. Refresh the task list and try again."},
      {"brackets that are no task", "Text [ ] here\n", "[ ]", false, "", "Text [ ] here\n",
       "This task moved. Refresh the task list and try again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    const auto note = temp.write("Plan.md", c.before);
    TaskMark task{"Plan.md", utf16_offset(c.before, c.box), c.checked, revision(c.before)};
    if (c.now == "-") {
      std::filesystem::remove(note);
    } else if (!c.now.empty()) {
      temp.write("Plan.md", c.now);
    }
    auto written = toggle_task(temp.path(), task);
    if (c.error.empty()) {
      ASSERT_TRUE(written) << written.error();
      EXPECT_EQ(written->content, c.expected);
      EXPECT_EQ(written->revision, revision(c.expected));
      EXPECT_EQ(temp.read("Plan.md"), c.expected);
    } else {
      ASSERT_FALSE(written);
      EXPECT_EQ(written.error(), c.error);
      // A deleted note is not recreated, so its content is checked only when it should still
      // exist.
      if (c.expected != "-") EXPECT_EQ(temp.read("Plan.md"), c.expected);
    }
  }
}

TEST(TaskToggleTest, Utf16OffsetsLandOnCharacterStarts) {
  const std::string text = "a\xC3\xA9\xF0\x9F\x8C\xBF" "b";  // a, é, 🌿 (two units), b
  EXPECT_EQ(byte_offset_of_utf16(text, 0), 0u);
  // Offset 2 follows "a" and "é", one unit each, and lands on byte 3, where 🌿 starts; offset 4
  // follows the pair and lands on byte 7, "b".
  EXPECT_EQ(byte_offset_of_utf16(text, 2), 3u);
  EXPECT_EQ(byte_offset_of_utf16(text, 4), 7u);
  EXPECT_EQ(byte_offset_of_utf16(text, 3), std::nullopt);  // inside the pair
  EXPECT_EQ(byte_offset_of_utf16(text, 6), std::nullopt);  // past the end
}

}  // namespace
}  // namespace fernleaf::files
