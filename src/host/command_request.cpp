/*
 * Decodes a message from the page into a PageRequest, running cheap checks before the parse: size,
 * nesting depth and an oversized note text. The parse itself never throws. The parsed object must
 * then carry a string "kind", either "destroy-window" or "invoke". An invoke needs a string "cmd"
 * within the length limit and, when "args" is present, an object there; otherwise the arguments
 * are an empty object.
 */
#include "host/command_request.hpp"

#include <algorithm>

#include "files/request_size.hpp"

namespace fernleaf {
namespace {

using json = nlohmann::json;

// The deepest nesting of arrays and objects in `text`, counted without
// building anything. Exact for valid JSON; for anything else the parser
// refuses the text anyway.
size_t nesting_depth(std::string_view text) {
  size_t depth = 0, deepest = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // A backslash skips the next character, so an escaped quote does not end the string, and
      // brackets inside strings are never counted.
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

std::string as_json_string(const std::string& text) {
  // Dumped with replacement, so invalid UTF-8 in a kind or command name sent by the page becomes
  // U+FFFD instead of throwing while the message is built.
  return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

Result<PageRequest> decode_page_request(std::string_view text) {
  if (text.size() > kMaxRequestBytes) {
    // kMaxRequestBytes >> 20 shows the limit in whole MiB, rounded down.
    return fail(ErrorCode::InvalidRequest, "The page sent a message over " + std::to_string(kMaxRequestBytes >> 20) +
                " MiB, which Fernleaf refuses: a note holds at most 20 MiB.");
  }
  // Checked before parsing, so that no deep value is ever built.
  if (nesting_depth(text) > kMaxRequestDepth) {
    return fail(ErrorCode::InvalidRequest, "The page sent a message nested more than " + std::to_string(kMaxRequestDepth) + " levels deep.");
  }
  // A note text over the limit is refused before it costs a parse and copies.
  if (files::writes_an_oversized_note(text)) return fail(ErrorCode::TooLarge, "This note exceeds the 20 MiB limit.");
  json message = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded()) return fail(ErrorCode::InvalidRequest, "The page sent a message that is not valid JSON.");
  if (!message.is_object()) return fail(ErrorCode::InvalidRequest, "The page sent a message that is not an object.");

  const auto kind = message.find("kind");
  if (kind == message.end() || !kind->is_string()) return fail(ErrorCode::InvalidRequest, "The page sent a message without a kind.");
  const std::string& kind_name = kind->get_ref<const std::string&>();
  // destroy-window carries no arguments, and any other fields of the message are ignored.
  if (kind_name == "destroy-window") return PageRequest{DestroyWindowRequest{}};
  if (kind_name != "invoke") {
    return fail(ErrorCode::InvalidRequest, "The page sent a message of unknown kind " + as_json_string(kind_name) + ".");
  }

  const auto command = message.find("cmd");
  if (command == message.end() || !command->is_string()) {
    return fail(ErrorCode::InvalidRequest, "The page sent a command without a name.");
  }
  if (command->get_ref<const std::string&>().size() > kMaxCommandNameBytes) {
    return fail(ErrorCode::InvalidRequest, "The page sent a command name longer than " + std::to_string(kMaxCommandNameBytes) + " bytes.");
  }
  InvokeRequest request{command->get<std::string>(), json::object()};
  if (const auto args = message.find("args"); args != message.end()) {
    if (!args->is_object()) {
      return fail(ErrorCode::InvalidRequest, "The arguments of command " + as_json_string(request.command) + " must be an object.");
    }
    // Moved out of the parsed message, which is not used again.
    request.args = std::move(*args);
  }
  return PageRequest{std::move(request)};
}

}  // namespace fernleaf
