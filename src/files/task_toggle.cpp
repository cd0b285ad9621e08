#include "files/task_toggle.hpp"

#include <string_view>

#include "files/note_text.hpp"
#include "files/saving.hpp"
#include "support/utf8.hpp"

namespace fernleaf::files {
namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// What comes before the box on its line: quote marks, indentation, and one or
// more list markers ("-", "*", "+", "1.", "1)"), each followed by blanks.
bool list_item_lead(std::string_view lead) {
  size_t i = 0;
  while (i < lead.size() && (blank(lead[i]) || lead[i] == '>')) ++i;
  bool marker = false;
  while (i < lead.size()) {
    if (lead[i] == '-' || lead[i] == '*' || lead[i] == '+') {
      ++i;
    } else if (digit(lead[i])) {
      const size_t start = i;
      while (i < lead.size() && digit(lead[i])) ++i;
      if (i - start > 9 || i >= lead.size() || (lead[i] != '.' && lead[i] != ')')) return false;
      ++i;
    } else {
      return false;
    }
    if (i >= lead.size() || !blank(lead[i])) return false;
    while (i < lead.size() && blank(lead[i])) ++i;
    marker = true;
  }
  return marker;
}

// The box "[", state, "]" around `at`, with the state `checked` tells, then
// white space or the end of the line, on a list item's line.
bool holds_task(std::string_view text, size_t at, bool checked) {
  if (at == 0 || at + 1 >= text.size() || text[at - 1] != '[' || text[at + 1] != ']') return false;
  const char state = text[at];
  if (checked ? (state != 'x' && state != 'X') : state != ' ') return false;
  if (at + 2 < text.size() && !blank(text[at + 2]) && text[at + 2] != '\r' && text[at + 2] != '\n') return false;
  const size_t line_start = text.find_last_of("\r\n", at - 1);
  const size_t from = line_start == std::string_view::npos ? 0 : line_start + 1;
  std::string_view lead = text.substr(from, at - 1 - from);
  if (from == 0 && lead.starts_with("\xEF\xBB\xBF")) lead.remove_prefix(3);
  return list_item_lead(lead);
}

}  // namespace

Result<Note> toggle_task(const std::filesystem::path& root, const TaskMark& task) {
  auto note = FERNLEAF_TRY_VALUE(read(root, task.path));
  if (note.revision != task.revision) return fail(ErrorCode::Conflict, kTaskNoteChanged);
  const auto at = byte_offset_of_utf16(note.content, task.offset);
  if (!at || !holds_task(note.content, *at, task.checked)) return fail(ErrorCode::Moved, kTaskMoved);
  std::string content = std::move(note.content);
  content[*at] = task.checked ? ' ' : 'x';
  // The save checks the revision again, so a write that came in meanwhile is never replaced.
  return save(root, task.path, content, task.revision);
}

}  // namespace fernleaf::files
