#pragma once
// Deleting inside the notes folder: to the desktop's trash, from where an
// undo puts it back where it was, and (only where the file system has no
// trash, after the person confirmed it twice) for good. A file that changed
// since the person chose to delete it is not deleted.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "files/records.hpp"
#include "files/trash_port.hpp"
#include "support/result.hpp"

namespace fernleaf::files {

// What the person saw when they chose to delete a file: the revision of a
// note the page holds, or the file's modified time from the listing (ms since
// 1970). At least one is given.
struct SeenAs {
  std::optional<std::string> revision;
  std::optional<uint64_t> modified;
};

struct Trashed {
  std::string path;  // as the request spelled it
  // Its name in the trash, which `restore` takes; empty when it was trashed
  // but could not be found there (then there is no undo).
  std::string trash_name;
  std::filesystem::path old_place;  // absolute, for the record of own writes
};

// Moves the note, PDF or image at `relative` to the trash. Refused with
// "CONFLICT: …" when it no longer matches `seen`; with code NoTrash where
// the file system has no trash.
Result<Trashed> trash_file(const std::filesystem::path& root, const std::string& relative, const SeenAs& seen,
                           TrashPort& trash);

// Moves the folder at `relative` with everything in it to the trash. With
// `files` (the count the person was shown), refused with "CONFLICT: …" when
// the folder now holds another number of files.
Result<Trashed> trash_folder(const std::filesystem::path& root, const std::string& relative,
                             std::optional<size_t> files, TrashPort& trash);

struct Restored {
  std::string path;
  std::optional<Entry> entry;  // a file's listing entry; none for a folder
  std::filesystem::path new_place;
};

// Puts the item `trash_name` back at `relative`, where it came from, never
// over anything that has taken that name since.
Result<Restored> restore(const std::filesystem::path& root, const std::string& relative,
                         const std::string& trash_name, TrashPort& trash);

// Removes the note, PDF or image at `relative` for good (unlinkat), under the
// same check as `trash_file`. Answers its absolute place.
Result<std::filesystem::path> delete_for_good(const std::filesystem::path& root, const std::string& relative,
                                              const SeenAs& seen);

// Removes the folder at `relative` with everything in it for good, when it
// still holds the `files` files the person was shown (else "CONFLICT: …").
// Links inside are removed, never followed (folder_removal). Answers its
// absolute place.
Result<std::filesystem::path> delete_folder_for_good(const std::filesystem::path& root, const std::string& relative,
                                                     size_t files);

// {"path", "trash"} (trash null when there is no undo).
nlohmann::ordered_json to_json(const Trashed& trashed);
// {"path", "entry"} (entry null for a folder).
nlohmann::ordered_json to_json(const Restored& restored);

}  // namespace fernleaf::files
