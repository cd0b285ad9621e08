#pragma once
// Drafts kept when the app had to quit without saving them where they belong
// (a read-only note, a folder gone, a full disk). Each is a Markdown file
// holding the draft exactly as it would have been written, with a small JSON
// file beside it naming where it came from; both live in the user's data
// folder ("recovered/"), never in a notes folder.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/result.hpp"

namespace fernleaf {

struct RecoveredDraft {
  std::string id;      // the draft file's name inside the folder
  std::string folder;  // the notes folder the note belonged to
  std::string path;    // the note's path inside it
  uint64_t saved = 0;  // when it was kept, in milliseconds since 1970
  std::string content;
  std::string file;    // the draft file's absolute path, for the user to find it
};

nlohmann::ordered_json to_json(const RecoveredDraft& draft);

class RecoveredDrafts {
 public:
  explicit RecoveredDrafts(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Writes the draft (atomically, flushed) and returns the draft file's absolute path.
  Result<std::string> keep(const std::string& notes_folder, const std::string& path, const std::string& content);
  // Every kept draft, oldest first; unreadable ones are skipped.
  Result<std::vector<RecoveredDraft>> list() const;
  // Removes a kept draft and its description.
  Result<void> forget(const std::string& id);

 private:
  std::filesystem::path folder_;
};

// The drafts kept in the user's data folder ("recovered/").
Result<RecoveredDrafts> kept_drafts();

}  // namespace fernleaf
