// Decodes arbitrary bytes as a message from the page. Nothing may crash or
// throw; what is accepted is shallow enough to walk safely, has an object of
// arguments, and decodes the same once written out again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "host/command_request.hpp"

namespace {

using json = nlohmann::json;

// The depth of a decoded value, counted without recursion.
size_t depth_of(const json& root) {
  size_t deepest = 0;
  std::vector<std::pair<const json*, size_t>> pending{{&root, 1}};
  while (!pending.empty()) {
    const auto [value, depth] = pending.back();
    pending.pop_back();
    if (!value->is_structured()) continue;
    deepest = std::max(deepest, depth);
    for (const auto& child : *value) pending.emplace_back(&child, depth + 1);
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto request = fernleaf::decode_page_request(text);
  if (!request) {
    const std::string& message = request.error();
    if (message.empty() || message.back() != '.') std::abort();
    return 0;
  }
  if (!json::accept(text)) std::abort();
  const auto* invoke = std::get_if<fernleaf::InvokeRequest>(&*request);
  if (invoke == nullptr) return 0;
  if (!invoke->args.is_object() || depth_of(invoke->args) + 1 > fernleaf::kMaxRequestDepth) std::abort();

  const json again{{"kind", "invoke"}, {"cmd", invoke->command}, {"args", invoke->args}};
  const auto reread = fernleaf::decode_page_request(again.dump());
  const auto* same = reread ? std::get_if<fernleaf::InvokeRequest>(&*reread) : nullptr;
  if (same == nullptr || same->command != invoke->command || same->args != invoke->args) std::abort();
  return 0;
}
