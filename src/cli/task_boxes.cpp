#include "cli/task_boxes.hpp"

namespace fernleaf {

bool may_hold_tasks(std::string_view content) {
  // From one "[" to the next: a box is "[", one of " xX", then "]".
  for (size_t at = content.find('['); at != std::string_view::npos; at = content.find('[', at + 1)) {
    if (at + 2 >= content.size()) return false;
    const char inside = content[at + 1];
    if ((inside == ' ' || inside == 'x' || inside == 'X') && content[at + 2] == ']') return true;
  }
  return false;
}

}  // namespace fernleaf
