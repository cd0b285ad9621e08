/*
 * Checks the `paths` argument of a multi-note read, reads each path through `read`, and turns the
 * results into one JSON array. `note_paths_arg` validates shape and count before anything is read.
 * `read_many` keeps one result per path, in request order. `to_json` renders each result either as
 * a note or as an error message with its code name.
 */
#include "files/read_many.hpp"

#include "files/note_text.hpp"

namespace fernleaf::files {

namespace {

// Describes a rejected JSON value for an invalid-type message, quoting scalars by their JSON text:
// `true` gives "boolean `true`", and the string x gives string "x" with its quotes.
std::string type_name(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "boolean `" + value.dump() + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float: return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::string: return "string " + value.dump();
    case nlohmann::json::value_t::array: return "sequence";
    case nlohmann::json::value_t::object: return "map";
    default: return "value";
  }
}

}  // namespace

Result<std::vector<std::string>> note_paths_arg(std::string_view command, const nlohmann::json& args) {
  const auto invalid = [&](const std::string& what) {
    return fail(ErrorCode::InvalidArgs, "invalid args `paths` for command `" + std::string(command) + "`: " + what);
  };
  // A non-object `args` cannot be searched, so it falls through to the same missing-key message as
  // an object without `paths`.
  const auto found = args.is_object() ? args.find("paths") : args.end();
  if (!args.is_object() || found == args.end()) {
    return fail(ErrorCode::InvalidArgs, "command " + std::string(command) + " missing required key paths");
  }
  if (!found->is_array()) return invalid("invalid type: " + type_name(*found) + ", expected a sequence");
  // The count test comes before any element is checked, so a list of 501 entries fails here even
  // when its elements are not strings.
  if (found->size() > kReadManyLimit) {
    return invalid("at most " + std::to_string(kReadManyLimit) + " paths per call");
  }
  std::vector<std::string> paths;
  paths.reserve(found->size());
  for (const auto& path : *found) {
    if (!path.is_string()) return invalid("invalid type: " + type_name(path) + ", expected a string");
    paths.push_back(path.get<std::string>());
  }
  return paths;
}

Result<NoteReads> read_many(const std::filesystem::path& root, const std::vector<std::string>& paths) {
  NoteReads out;
  out.reads.reserve(paths.size());
  for (const auto& relative : paths) out.reads.push_back(read(root, relative));
  return out;
}

nlohmann::ordered_json to_json(const NoteReads& reads) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const auto& read : reads.reads) {
    nlohmann::ordered_json answer = nlohmann::ordered_json::object();
    if (read) {
      answer["note"] = to_json(*read);
    } else {
      answer["error"] = read.error();
      answer["code"] = error_code_name(read.failure().code());
    }
    out.push_back(std::move(answer));
  }
  return out;
}

}  // namespace fernleaf::files
