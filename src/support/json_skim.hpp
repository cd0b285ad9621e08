#pragma once
// Looks into JSON text without building anything: finds an object's member
// and measures a string, so that a request can be judged by its size before
// it costs a parse (parsing 100 MB of text takes seconds and several copies).
// Text that is not valid JSON yields nothing; the parser then refuses it.

#include <cstddef>
#include <optional>
#include <string_view>

namespace fernleaf {

// The raw text of the value of member `key` of the object `object` (leading
// white space allowed), or none. `key` is compared with the member names as
// written, escapes and all.
std::optional<std::string_view> json_member(std::string_view object, std::string_view key);

// The number of UTF-8 bytes that the JSON string `literal` (quotes included)
// stands for, or none when it is not one string.
std::optional<size_t> json_string_bytes(std::string_view literal);

}  // namespace fernleaf
