#pragma once
// Listing and searching the notes folder: every note, PDF and image, or with a
// query only those whose path or note text contains it. There is no index:
// a search reads the text of every note whose path does not match.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/records.hpp"
#include "files/walk_snapshot.hpp"
#include "support/result.hpp"

namespace fernleaf::files {

inline constexpr const char* kFolderGone =
    "Your notes folder is no longer available. Reconnect it or choose another folder.";

// What a listing or search selected from a walk: its files in listing order
// (by lower-cased path), each with the snippet and the number of matching
// lines when its text matched, and at
// most 10 warnings in the order they arose. Entry records are made from it
// only when wanted: the reply is written straight to JSON text, and a record
// per file was the most of a large listing's memory.
struct Selection {
  struct File {
    uint32_t index = 0;  // in `walk`
    std::optional<std::string> snippet;
    uint32_t matches = 0;
  };
  std::shared_ptr<const WalkSnapshot> walk;
  std::vector<File> files;
  std::vector<std::string> warnings;
};

// The files of `walk` (a walk of `root`) that `query` selects.
Selection select_files(std::shared_ptr<const WalkSnapshot> walk, const std::filesystem::path& root,
                       const std::string& query);

// The Listing record of a selection.
Listing records(const Selection& selection);

// Walks `root` afresh and answers with the records. The only failure is
// kFolderGone.
Result<Listing> list(const std::filesystem::path& root, const std::string& query);

}  // namespace fernleaf::files
