#include "host/folder_record.hpp"

#include <optional>
#include <set>

#include "support/path_text.hpp"

namespace fernleaf {
namespace {

using json = nlohmann::json;

constexpr const char* kNoVariant = "data did not match any variant of untagged enum StoredWorkspaces";

// nlohmann keeps the last of repeated keys; the registry format rejects a
// repeated field instead. This watches the parse and notes repeated known
// keys in the objects that are decoded as records.
class RepeatedKeyWatch {
 public:
  bool current_shape_broken = false;  // "active"/"folders" twice, or a folder's "path"/"name" twice
  bool single_shape_broken = false;   // the top object's "path"/"name" twice

  bool operator()(int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        stack_.push_back(Frame{event == json::parse_event_t::object_start, role_of_new_container(), {}, {}, 0});
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        stack_.pop_back();
        count_element();
        break;
      case json::parse_event_t::value:
        count_element();
        break;
      case json::parse_event_t::key: {
        Frame& frame = stack_.back();
        const std::string key = parsed.get<std::string>();
        const bool repeated = !frame.keys.insert(key).second;
        if (repeated && frame.role == Role::Root) {
          if (key == "active" || key == "folders") current_shape_broken = true;
          if (key == "path" || key == "name") single_shape_broken = true;
        }
        if (repeated && frame.role == Role::FolderEntry && (key == "path" || key == "name")) {
          current_shape_broken = true;
        }
        frame.current_key = key;
        break;
      }
    }
    return true;
  }

 private:
  enum class Role { Root, FoldersArray, FolderEntry, Other };
  struct Frame {
    bool is_object;
    Role role;
    std::set<std::string> keys;
    std::string current_key;
    size_t index;
  };

  Role role_of_new_container() const {
    if (stack_.empty()) return Role::Root;
    const Frame& parent = stack_.back();
    if (parent.role == Role::Root) {
      const bool folders_slot = parent.is_object ? parent.current_key == "folders" : parent.index == 1;
      return folders_slot ? Role::FoldersArray : Role::Other;
    }
    if (parent.role == Role::FoldersArray) return Role::FolderEntry;
    return Role::Other;
  }

  void count_element() {
    if (!stack_.empty() && !stack_.back().is_object) ++stack_.back().index;
  }

  std::vector<Frame> stack_;
};

std::optional<Folder> decode_folder(const json& value) {
  if (value.is_object()) {
    const auto path = value.find("path");
    const auto name = value.find("name");
    if (path == value.end() || name == value.end() || !path->is_string() || !name->is_string()) return std::nullopt;
    return Folder{path->get<std::string>(), name->get<std::string>()};
  }
  if (value.is_array() && value.size() == 2 && value[0].is_string() && value[1].is_string()) {
    return Folder{value[0].get<std::string>(), value[1].get<std::string>()};
  }
  return std::nullopt;
}

std::optional<Workspaces> decode_current(const json& value) {
  const json* active = nullptr;
  const json* folders = nullptr;
  if (value.is_object()) {
    const auto a = value.find("active");
    const auto f = value.find("folders");
    if (a == value.end() || f == value.end()) return std::nullopt;
    active = &*a;
    folders = &*f;
  } else if (value.is_array() && value.size() == 2) {
    active = &value[0];
    folders = &value[1];
  } else {
    return std::nullopt;
  }
  if (!active->is_string() || !folders->is_array()) return std::nullopt;
  Workspaces registry{active->get<std::string>(), {}};
  for (const auto& entry : *folders) {
    auto folder = decode_folder(entry);
    if (!folder) return std::nullopt;
    registry.folders.push_back(std::move(*folder));
  }
  return registry;
}

}  // namespace

Folder folder_for(const std::filesystem::path& canonical) {
  const auto last = canonical.filename();
  return Folder{path_text(canonical), path_text(last.empty() ? canonical : last)};
}

nlohmann::ordered_json to_json(const Folder& folder) {
  nlohmann::ordered_json out;
  out["path"] = folder.path;
  out["name"] = folder.name;
  return out;
}

nlohmann::ordered_json to_json(const std::vector<Folder>& folders) {
  auto out = nlohmann::ordered_json::array();
  for (const auto& folder : folders) out.push_back(to_json(folder));
  return out;
}

std::string registry_text(const Workspaces& registry) {
  nlohmann::ordered_json out;
  out["active"] = registry.active;
  out["folders"] = to_json(registry.folders);
  return out.dump();
}

Result<Workspaces> parse_registry(const std::string& text) {
  RepeatedKeyWatch watch;
  json value;
  try {
    value = json::parse(text, std::ref(watch));
  } catch (const json::exception& error) {
    return fail(error.what());
  }
  if (!watch.current_shape_broken) {
    if (auto registry = decode_current(value)) return std::move(*registry);
  }
  if (!watch.single_shape_broken) {
    if (auto folder = decode_folder(value)) return Workspaces{folder->path, {*folder}};
  }
  return fail(kNoVariant);
}

}  // namespace fernleaf
