/*
 * Skims the raw request text for a write command's `content` and decides whether its decoded bytes
 * exceed the limit, without parsing the request.
 */
#include "files/request_size.hpp"

#include "support/json_skim.hpp"

namespace fernleaf::files {

bool writes_an_oversized_note(std::string_view request, size_t limit) {
  const auto command = json_member(request, "cmd");
  if (!command || (*command != "\"save_note\"" && *command != "\"create_note\"" && *command != "\"keep_draft\"")) {
    return false;
  }
  const auto args = json_member(request, "args");
  if (!args) return false;
  const auto content = json_member(*args, "content");
  // The raw member keeps its two quotes, so its size minus 2 is an upper bound on the decoded
  // length.
  if (!content || content->size() < 2 || content->size() - 2 <= limit) return false;
  const auto bytes = json_string_bytes(*content);
  return bytes && *bytes > limit;
}

}  // namespace fernleaf::files
