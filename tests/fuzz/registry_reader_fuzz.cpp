// Decodes arbitrary bytes as the text of "workspace.json" and checks the
// streaming decoder against a plain reference built on a parsed document:
// same verdict (registry, wrong shape or not JSON), same registry, and a
// registry that survives being written and read back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/folder_record.hpp"
#include "host/stored_workspaces.hpp"

namespace {

using fernleaf::Folder;
using fernleaf::Workspaces;
using json = nlohmann::json;

// Repeated keys, which the document keeps only the last of: a repeated
// "active"/"folders" at the top, or "path"/"name" in an entry of "folders",
// rules out the current shape; a repeated top "path"/"name" the single one.
struct RepeatedKeys {
  bool current = false;
  bool single = false;
  struct Frame {
    bool is_object;
    int role;  // 0 top, 1 the folders array, 2 one of its entries, 3 anything else
    std::set<std::string> keys;
    std::string key;
    size_t index = 0;
  };
  std::vector<Frame> stack;

  bool operator()(int, json::parse_event_t event, json& parsed) {
    using E = json::parse_event_t;
    if (event == E::object_start || event == E::array_start) {
      int role = 3;
      if (stack.empty()) {
        role = 0;
      } else if (stack.back().role == 0) {
        role = (stack.back().is_object ? stack.back().key == "folders" : stack.back().index == 1) ? 1 : 3;
      } else if (stack.back().role == 1) {
        role = 2;
      }
      stack.push_back(Frame{event == E::object_start, role, {}, {}, 0});
    } else if (event == E::object_end || event == E::array_end) {
      stack.pop_back();
      if (!stack.empty()) ++stack.back().index;
    } else if (event == E::value) {
      if (!stack.empty()) ++stack.back().index;
    } else if (event == E::key) {
      Frame& frame = stack.back();
      const std::string key = parsed.get<std::string>();
      const bool repeated = !frame.keys.insert(key).second;
      if (repeated && frame.role == 0 && (key == "active" || key == "folders")) current = true;
      if (repeated && frame.role == 0 && (key == "path" || key == "name")) single = true;
      if (repeated && frame.role == 2 && (key == "path" || key == "name")) current = true;
      frame.key = key;
    }
    return true;
  }
};

std::optional<Folder> folder_of(const json& value) {
  if (value.is_object()) {
    const auto path = value.find("path");
    const auto name = value.find("name");
    if (path == value.end() || name == value.end() || !path->is_string() || !name->is_string()) return {};
    return Folder{*path, *name};
  }
  if (value.is_array() && value.size() == 2 && value[0].is_string() && value[1].is_string()) {
    return Folder{value[0], value[1]};
  }
  return {};
}

std::optional<Workspaces> current_of(const json& value) {
  const json *active, *folders;
  if (value.is_object() && value.contains("active") && value.contains("folders")) {
    active = &value["active"];
    folders = &value["folders"];
  } else if (value.is_array() && value.size() == 2) {
    active = &value[0];
    folders = &value[1];
  } else {
    return {};
  }
  if (!active->is_string() || !folders->is_array()) return {};
  Workspaces registry{*active, {}};
  for (const auto& entry : *folders) {
    auto folder = folder_of(entry);
    if (!folder) return {};
    registry.folders.push_back(*folder);
  }
  return registry;
}

enum class Verdict { Registry, WrongShape, NotJson };

Verdict reference(std::string_view text, Workspaces& out) {
  RepeatedKeys repeated;
  json value;
  try {
    value = json::parse(text, std::ref(repeated));
  } catch (const json::exception&) {
    return Verdict::NotJson;
  }
  if (!repeated.current) {
    if (auto registry = current_of(value)) {
      out = std::move(*registry);
      return Verdict::Registry;
    }
  }
  if (!repeated.single) {
    if (auto folder = folder_of(value)) {
      out = Workspaces{folder->path, {*folder}};
      return Verdict::Registry;
    }
  }
  return Verdict::WrongShape;
}

bool same(const Workspaces& a, const Workspaces& b) { return a.active == b.active && a.folders == b.folders; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto decoded = fernleaf::decode_registry(text);

  Workspaces expected;
  const Verdict verdict = reference(text, expected);
  if (decoded.is_json != (verdict != Verdict::NotJson)) std::abort();
  if (decoded.registry.ok() != (verdict == Verdict::Registry)) std::abort();
  if (!decoded.registry.ok()) return 0;
  if (!same(*decoded.registry, expected)) std::abort();

  // What was read is written back in the current shape and reads the same.
  const auto reread = fernleaf::decode_registry(fernleaf::registry_text(*decoded.registry));
  if (!reread.registry.ok() || !same(*reread.registry, *decoded.registry)) std::abort();
  return 0;
}
