#pragma once
// A message from the page, as the shell receives it: JSON text, either
// {"kind":"invoke","cmd":<name>,"args":<object>} or {"kind":"destroy-window"}.
// The page is not trusted to send only these: every field is checked, and
// anything else is refused with a message, so no message can crash the app.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "support/result.hpp"

namespace fernleaf {

// Far beyond any real request (the deepest is two levels), low enough that
// nothing that walks a decoded value recursively can run out of stack.
inline constexpr size_t kMaxRequestDepth = 512;

// The largest message taken: a note at the size limit whose every byte JSON
// writes as two ("\n", "\""), with room for the rest of the request. Larger
// ones are refused before any parsing, which would cost seconds and memory.
inline constexpr size_t kMaxRequestBytes = 41 * 1024 * 1024;
// A command name is echoed in "Command … not found": a short one suffices.
inline constexpr size_t kMaxCommandNameBytes = 64;

struct InvokeRequest {
  std::string command;
  nlohmann::json args;  // always an object
};

struct DestroyWindowRequest {};

using PageRequest = std::variant<InvokeRequest, DestroyWindowRequest>;

// Failures are sentences for the page, e.g. "The page sent a message that is
// not valid JSON." An absent "args" counts as {}.
Result<PageRequest> decode_page_request(std::string_view text);

}  // namespace fernleaf
