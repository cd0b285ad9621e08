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
