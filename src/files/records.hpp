#pragma once
// The records that cross the command interface. Each becomes a JSON object
// whose keys follow the order of the fields here.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fernleaf::files {

// One Markdown note: `path` exactly as the request spelled it, the file's bytes
// unchanged, and the revision of those bytes.
struct Note {
  std::string path;
  std::string content;
  std::string revision;
};

// A sync tool's conflict copy: the path of the file it is a copy of, and the
// day it was made ("YYYY-MM-DD").
struct ConflictOf {
  std::string original;
  std::string date;

  bool operator==(const ConflictOf&) const = default;
};

// One listed file. `modified` is in milliseconds since 1970 (0 when unknown or
// earlier); `snippet` is set only for a match inside the note's text, and
// `matches`, the number of lines of the text that matched, with it (its key
// is left out without a snippet); `conflict` only for a conflict copy whose
// original is listed too. Its two keys, "conflict_of" and "conflict_date",
// are left out for every other file.
struct Entry {
  std::string path;
  std::string name;
  uint64_t modified = 0;
  std::optional<std::string> snippet;
  uint32_t matches = 0;
  std::optional<ConflictOf> conflict;
};

struct Listing {
  std::vector<Entry> entries;
  std::vector<std::string> warnings;
};

// One PDF or image, its bytes in Base64.
struct Asset {
  std::string path;
  std::string mime;
  std::string data;
};

nlohmann::ordered_json to_json(const Note& note);
nlohmann::ordered_json to_json(const Entry& entry);
nlohmann::ordered_json to_json(const Listing& listing);
nlohmann::ordered_json to_json(const Asset& asset);

}  // namespace fernleaf::files
