#pragma once
// The Todos page's task extraction, as the command line reaches it: the
// page's own script, run without a window by the platform's script engine,
// so that a terminal and the page never disagree about a note's tasks.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "files/records.hpp"
#include "support/result.hpp"

namespace fernleaf {

class TaskExtraction {
 public:
  virtual ~TaskExtraction() = default;
  // For each note, in order, the array of its task records exactly as the
  // page makes them ({path, line, offset, text, checked, revision}).
  // Failure: what the script engine reported.
  virtual Result<nlohmann::ordered_json> extract(const std::vector<files::Note>& notes) = 0;
};

// Defined once by the platform the program links (shell/). Failure: why the
// engine or the script could not start.
Result<std::unique_ptr<TaskExtraction>> start_task_extraction();

}  // namespace fernleaf
