/*
 * Each of the three events has a "sent" flag and something waiting behind it, all under one mutex.
 * `change` and `failure` mark an event due at once when none is on its way, otherwise they merge
 * into the waiting one. `taken` releases the waiting one and leaves "sent" set only if it released
 * something.
 */
#include "host/paced_changes.hpp"

#include <utility>

namespace fernleaf {

DueEvents PacedChanges::change(const std::vector<std::string>& paths, bool rescan) {
  std::lock_guard lock(mutex_);
  DueEvents due;
  // "notes-changed" carries nothing, so a flag is all that waits.
  if (notes_sent_) {
    notes_waiting_ = true;
  } else {
    notes_sent_ = due.notes = true;
  }
  merge_paths(paths, rescan);
  todo_waiting_ = true;
  if (!todo_sent_) {
    todo_sent_ = true;
    due.todo = take_waiting_paths();
  }
  return due;
}

DueEvents PacedChanges::failure(std::string message) {
  std::lock_guard lock(mutex_);
  DueEvents due;
  if (error_sent_) {
    waiting_error_ = std::move(message);
  } else {
    error_sent_ = true;
    due.watch_error = std::move(message);
  }
  return due;
}

DueEvents PacedChanges::taken(PageEvent event) {
  std::lock_guard lock(mutex_);
  DueEvents due;
  switch (event) {
    case PageEvent::NotesChanged:
      // Stays sent only when a waiting one goes out now.
      notes_sent_ = due.notes = std::exchange(notes_waiting_, false);
      break;
    case PageEvent::TodoChanged:
      todo_sent_ = todo_waiting_;
      if (todo_waiting_) due.todo = take_waiting_paths();
      break;
    case PageEvent::WatchError:
      error_sent_ = waiting_error_.has_value();
      due.watch_error = std::exchange(waiting_error_, std::nullopt);
      break;
  }
  return due;
}

void PacedChanges::merge_paths(const std::vector<std::string>& paths, bool rescan) {
  // A waiting rescan already covers any path, so new ones are dropped.
  if (waiting_paths_.rescan) return;
  if (!rescan) {
    for (const auto& path : paths) {
      if (waiting_set_.insert(path).second) waiting_paths_.paths.push_back(path);
    }
  }
  // With the default bound of 4096, the 4097th distinct waiting path turns everything into the
  // rescan mark.
  if (rescan || waiting_paths_.paths.size() > path_bound_) {
    waiting_paths_ = ChangedPaths{{}, true};
    waiting_set_.clear();
  }
}

ChangedPaths PacedChanges::take_waiting_paths() {
  todo_waiting_ = false;
  waiting_set_.clear();
  return std::exchange(waiting_paths_, ChangedPaths{});
}

}  // namespace fernleaf
