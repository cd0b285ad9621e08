#pragma once
// A command's answer, as the dispatcher gives it and the shell carries it to
// the page: the JSON result, or the message.

#include <functional>

#include <nlohmann/json.hpp>

#include "support/result.hpp"

namespace fernleaf {

using CommandReply = Result<nlohmann::ordered_json>;
// Called exactly once per handled request, from whichever thread finished it.
using Responder = std::function<void(CommandReply)>;

}  // namespace fernleaf
