#pragma once
// Which notes the task extraction can skip: every task's line holds a box,
// "[ ]", "[x]" or "[X]", and a note without one has no tasks (the page's
// extractor makes the same test before it parses). The three are ASCII, so
// their bytes in the UTF-8 text are exactly their characters in the page's.

#include <string_view>

namespace fernleaf {

bool may_hold_tasks(std::string_view content);

}  // namespace fernleaf
