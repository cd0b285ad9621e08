#include "cli/tool_commands.hpp"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli/aligned_columns.hpp"
#include "cli/task_boxes.hpp"
#include "files/listing.hpp"
#include "files/listing_json.hpp"
#include "files/note_text.hpp"
#include "files/task_toggle.hpp"
#include "files/two_threads.hpp"
#include "files/walk_snapshot.hpp"
#include "host/command_line.hpp"
#include "host/notes_folder_check.hpp"

namespace fernleaf {
namespace {

namespace fs = std::filesystem;
using files::Selection;
using files::WalkSnapshot;

// Notes handed to the script engine at once: few enough to keep memory
// small, many enough that crossing into the engine costs next to nothing.
constexpr size_t kBatchNotes = 128;
constexpr size_t kBatchBytes = 4 * 1024 * 1024;

// Standard output, written in large pieces.
class Output {
 public:
  explicit Output(std::FILE* file) : file_(file) {}
  ~Output() { flush(); }
  std::string& line() { return text_; }
  void end_line() {
    text_.push_back('\n');
    if (text_.size() >= 1 << 16) flush();
  }
  void flush() {
    std::fwrite(text_.data(), 1, text_.size(), file_);
    text_.clear();
  }

 private:
  std::FILE* file_;
  std::string text_;
};

void warn(std::FILE* err, const std::string& message) { std::fprintf(err, "%s\n", message.c_str()); }

// "2024-01-05 14:22" in local time; "-" when the time is unknown.
std::string local_minute(uint64_t milliseconds) {
  if (milliseconds == 0) return "-";
  const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return "-";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

// The path as a person reads it in a list: a conflict copy says whose copy it is.
std::string shown_path(const WalkSnapshot& walk, uint32_t file) {
  std::string text(walk.path(file));
  if (const auto* conflict = walk.conflict(file)) {
    text += " (conflict copy of " + std::string(walk.path(conflict->original)) + " \u00B7 " + conflict->date + ")";
  }
  return text;
}

int list_or_search(const ToolRequest& request, const fs::path& root, std::FILE* out, std::FILE* err) {
  const Selection selection = files::select_files(WalkSnapshot::take(root), root, request.query);
  const WalkSnapshot& walk = *selection.walk;
  for (const std::string& warning : selection.warnings) warn(err, warning);
  if (request.json) {
    Output output(out);
    for (const Selection::File& file : selection.files) {
      files::append_entry_json(output.line(), walk, file);
      output.end_line();
    }
  } else {
    AlignedColumns columns;
    for (const Selection::File& file : selection.files) {
      if (request.command == ToolRequest::Command::List) {
        columns.add({local_minute(walk.modified(file.index)), std::string(files::page_kind(walk.name(file.index))),
                     shown_path(walk, file.index)});
      } else {
        columns.add({shown_path(walk, file.index), file.snippet.value_or("")});
      }
    }
    columns.write(out);
  }
  return selection.files.empty() ? kNothingFoundExitStatus : kFoundExitStatus;
}

bool shown(const ToolRequest& request, const nlohmann::ordered_json& task) {
  const bool checked = task.value("checked", false);
  switch (request.shown) {
    case ToolRequest::Shown::Open: return !checked;
    case ToolRequest::Shown::Done: return checked;
    case ToolRequest::Shown::All: return true;
  }
  return true;
}

// One task as a row: its box and where it is, then its text.
std::vector<std::string> task_row(const nlohmann::ordered_json& task) {
  return {std::string(task.value("checked", false) ? "[x] " : "[ ] ") + task.value("path", "") + ":" +
              std::to_string(task.value("line", 0)),
          task.value("text", "")};
}

// Collects the shown tasks as lines of JSON or rows of text.
class TaskWriter {
 public:
  TaskWriter(const ToolRequest& request, std::FILE* out) : request_(request), output_(out) {}

  void add(const nlohmann::ordered_json& task) {
    if (!shown(request_, task)) return;
    ++count_;
    if (request_.json) {
      output_.line() += task.dump();
      output_.end_line();
    } else {
      columns_.add(task_row(task));
    }
  }
  // Answers how many tasks were shown.
  size_t finish(std::FILE* out) {
    output_.flush();
    columns_.write(out);
    return count_;
  }

 private:
  const ToolRequest& request_;
  Output output_;
  AlignedColumns columns_;
  size_t count_ = 0;
};

// What the notes of a folder hold, note by note in listing order: each
// note's tasks, or why it could not be read. Both cores work on it, each
// with an engine of its own, taking the next notes in turn; memory stays at
// one batch of note texts per core.
struct FolderTasks {
  std::vector<nlohmann::ordered_json> tasks;  // per note; null when not read
  std::vector<std::string> problems;          // per note; empty when read
  std::string failure;                        // the engine's, when it failed
};

FolderTasks extract_folder_tasks(const fs::path& root, const std::vector<std::string>& paths,
                                 const StartTaskExtraction& start_extraction) {
  FolderTasks out;
  out.tasks.resize(paths.size());
  out.problems.resize(paths.size());
  std::atomic<size_t> next{0};
  std::mutex failing;
  const auto fail_all = [&](const std::string& failure) {
    std::lock_guard lock(failing);
    if (out.failure.empty()) out.failure = failure;
    next = paths.size();
  };
  const auto work = [&] {
    auto extraction = start_extraction();
    if (!extraction) return fail_all(extraction.error());
    std::vector<files::Note> batch;
    std::vector<size_t> indexes;
    size_t batch_bytes = 0;
    const auto extract_batch = [&] {
      auto tasks = (*extraction)->extract(batch);
      if (!tasks) return fail_all(tasks.error());
      for (size_t i = 0; i < indexes.size(); ++i) out.tasks[indexes[i]] = std::move((*tasks)[i]);
      batch.clear();
      indexes.clear();
      batch_bytes = 0;
    };
    for (size_t first = next.fetch_add(kBatchNotes); first < paths.size(); first = next.fetch_add(kBatchNotes)) {
      const size_t end = std::min(first + kBatchNotes, paths.size());
      for (size_t i = first; i < end; ++i) {
        auto note = files::read(root, paths[i]);
        if (!note) {
          out.problems[i] = paths[i] + ": " + note.error();
          continue;
        }
        // Most notes of a folder hold no box at all: they need not cross into the engine.
        if (!may_hold_tasks(note->content)) {
          out.tasks[i] = nlohmann::ordered_json::array();
          continue;
        }
        batch_bytes += note->content.size();
        batch.push_back(std::move(*note));
        indexes.push_back(i);
        if (batch_bytes >= kBatchBytes) extract_batch();
      }
      if (!batch.empty()) extract_batch();
    }
  };
  files::run_on_two_threads(work, [&] { next = paths.size(); });
  return out;
}

int list_tasks(const ToolRequest& request, const fs::path& root, const StartTaskExtraction& start_extraction,
               std::FILE* out, std::FILE* err) {
  const Selection selection = files::select_files(WalkSnapshot::take(root), root, "");
  const WalkSnapshot& walk = *selection.walk;
  std::vector<std::string> paths;
  for (const Selection::File& file : selection.files) {
    // A conflict copy's tasks are its original's, seen from the copy: not tasks of their own.
    if (walk.kind(file.index) == files::FileKind::Note && walk.conflict(file.index) == nullptr) {
      paths.emplace_back(walk.path(file.index));
    }
  }
  FolderTasks found = extract_folder_tasks(root, paths, start_extraction);
  for (const std::string& warning : selection.warnings) warn(err, warning);
  if (!found.failure.empty()) {
    warn(err, found.failure);
    return kNothingFoundExitStatus;
  }
  TaskWriter writer(request, out);
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!found.problems[i].empty()) warn(err, found.problems[i]);
    for (const auto& task : found.tasks[i]) writer.add(task);
  }
  return writer.finish(out) == 0 ? kNothingFoundExitStatus : kFoundExitStatus;
}

// The task whose paragraph starts on `line`, among a note's tasks.
std::optional<nlohmann::ordered_json> task_on_line(TaskExtraction& extraction, const files::Note& note,
                                                   uint32_t line, std::string& failure) {
  auto tasks = extraction.extract({note});
  if (!tasks) {
    failure = tasks.error();
    return std::nullopt;
  }
  for (const auto& task : (*tasks)[0])
    if (task.value("line", 0u) == line) return task;
  failure = files::kTaskMoved;
  return std::nullopt;
}

int tick(const ToolRequest& request, const fs::path& root, const StartTaskExtraction& start_extraction,
         std::FILE* out, std::FILE* err) {
  auto note = files::read(root, request.path);
  if (!note) {
    warn(err, note.error());
    const ErrorCode code = note.failure().code();
    return code == ErrorCode::InvalidName || code == ErrorCode::Outside ? kUsageExitStatus : kNothingFoundExitStatus;
  }
  auto extraction = start_extraction();
  if (!extraction) {
    warn(err, extraction.error());
    return kNothingFoundExitStatus;
  }
  std::string failure;
  const auto task = task_on_line(**extraction, *note, request.line, failure);
  if (!task) {
    warn(err, failure);
    return kNothingFoundExitStatus;
  }
  // The tick itself is the window's: the note must still be the one just
  // read, and hold this very box, when the character is written.
  const files::TaskMark mark{request.path, task->value("offset", uint64_t{0}), task->value("checked", false),
                             note->revision};
  auto saved = files::toggle_task(root, mark);
  if (!saved) {
    warn(err, saved.error());
    return kNothingFoundExitStatus;
  }
  const auto ticked = task_on_line(**extraction, *saved, request.line, failure);
  if (!ticked) {
    warn(err, failure);
    return kNothingFoundExitStatus;
  }
  ToolRequest every = request;
  every.shown = ToolRequest::Shown::All;
  TaskWriter writer(every, out);
  writer.add(*ticked);
  writer.finish(out);
  return kFoundExitStatus;
}

}  // namespace

int run_tool(const ToolRequest& request, const StartTaskExtraction& start_extraction, std::FILE* out,
             std::FILE* err) {
  auto root = checked_notes_folder(request.folder);
  if (!root) {
    warn(err, root.error());
    return kUsageExitStatus;
  }
  switch (request.command) {
    case ToolRequest::Command::List:
    case ToolRequest::Command::Search: return list_or_search(request, *root, out, err);
    case ToolRequest::Command::Tasks: return list_tasks(request, *root, start_extraction, out, err);
    case ToolRequest::Command::Tick: return tick(request, *root, start_extraction, out, err);
  }
  return kUsageExitStatus;
}

int run_tool_command(const std::vector<std::string>& arguments, const StartTaskExtraction& start_extraction) {
  auto request = parse_tool_arguments(arguments);
  if (!request) {
    std::fprintf(stderr, "%s\n", request.error().c_str());
    return kUsageExitStatus;
  }
  if (!request->has_value()) {
    std::fputs(help_text().c_str(), stdout);
    return 0;
  }
  return run_tool(**request, start_extraction, stdout, stderr);
}

}  // namespace fernleaf
