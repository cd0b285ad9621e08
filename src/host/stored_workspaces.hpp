#pragma once
// Decoding the text of "workspace.json" in either accepted shape: the current
// one ({"active","folders"} or [active, folders]) or a single folder
// ({"path","name"} or [path, name]). One streaming pass, no document tree:
// time and memory grow linearly with the text, however it is nested.

#include <string_view>

#include "host/folder_record.hpp"
#include "support/result.hpp"

namespace fernleaf {

struct DecodedRegistry {
  // The registry; or the JSON reader's message (with line and column), or
  // "data did not match any variant of untagged enum StoredWorkspaces" for
  // valid JSON of neither shape.
  Result<Workspaces> registry;
  // False when the text is not JSON at all, as a truncated file is.
  bool is_json;
};

DecodedRegistry decode_registry(std::string_view text);

}  // namespace fernleaf
