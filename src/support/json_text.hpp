#pragma once
// JSON strings written straight into text, as the JSON library writes them
// without ASCII escaping: the quotation mark, the backslash and control
// characters escaped (the short forms where JSON has one, else \u00xx in
// lower-case hex), everything else as is. Large answers (a listing of
// 100,000 notes, a 20 MiB note) are written this way: the library's tree and
// its character-by-character writer cost seconds there.

#include <string>
#include <string_view>

namespace fernleaf {

// `text` must be valid UTF-8.
void append_valid_json_string(std::string& out, std::string_view text);

// Any bytes; invalid UTF-8 becomes U+FFFD, as the library replaces it.
void append_json_string(std::string& out, std::string_view text);

}  // namespace fernleaf
