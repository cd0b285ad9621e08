#pragma once
// What the page still has to hear about one watched folder, so that a flood
// of notices costs a bounded amount of memory: each of the folder's page
// events ("notes-changed", "todo-changed", "watch-error") has at most one
// delivery on its way to the page and one waiting behind it. Notices that
// arrive meanwhile merge into the waiting one; the waiting one goes once the
// page has taken the one before. Safe to use from any thread.

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace fernleaf {

// The changed paths a "todo-changed" event carries, or the rescan mark.
struct ChangedPaths {
  std::vector<std::string> paths;  // in the order first seen, no repeats
  bool rescan = false;             // look at everything again; `paths` is empty then

  bool operator==(const ChangedPaths&) const = default;
};

enum class PageEvent { NotesChanged, TodoChanged, WatchError };

// What is to be sent at once, as the answer to a notice or to the page
// taking an event. Each member set means: send that event now.
struct DueEvents {
  bool notes = false;
  std::optional<ChangedPaths> todo;
  std::optional<std::string> watch_error;
};

class PacedChanges {
 public:
  // More distinct paths than this waiting turn into the rescan mark.
  static constexpr size_t kPathBound = 4096;

  explicit PacedChanges(size_t path_bound = kPathBound) : path_bound_(path_bound) {}

  // A change below the folder (`paths` absolute; `rescan`: changes were lost).
  DueEvents change(const std::vector<std::string>& paths, bool rescan);
  // A failure while watching. While one is on its way, only the latest waits.
  DueEvents failure(std::string message);
  // The page has taken (or could not take) the event of that kind last sent.
  DueEvents taken(PageEvent event);

 private:
  void merge_paths(const std::vector<std::string>& paths, bool rescan);
  ChangedPaths take_waiting_paths();

  const size_t path_bound_;
  std::mutex mutex_;
  bool notes_sent_ = false, notes_waiting_ = false;
  bool todo_sent_ = false, todo_waiting_ = false;
  ChangedPaths waiting_paths_;
  std::unordered_set<std::string> waiting_set_;
  bool error_sent_ = false;
  std::optional<std::string> waiting_error_;
};

}  // namespace fernleaf
