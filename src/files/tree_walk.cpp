#include "files/tree_walk.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "files/two_threads.hpp"
#include "support/file_time.hpp"
#include "support/folder_reader.hpp"
#include "support/os_error.hpp"
#include "support/path_text.hpp"
#include "support/system_calls.hpp"

namespace fernleaf::files {
namespace {

// ".stversions" holds Syncthing's old versions of notes: searching them or
// listing their tasks would show every old version as a note of its own.
constexpr std::array<std::string_view, 5> kSkippedFolders{".git", ".trash", ".obsidian", "node_modules",
                                                          ".stversions"};

// One folder's share of the walk, its items in the order the folder listed
// them. A sub-folder is an item that stands for everything found below it.
struct Folder {
  struct Item {
    enum class Kind { File, Problem, Folder } kind;
    uint32_t name = 0;      // File: offset in `names`
    uint64_t modified = 0;  // File
    size_t index = 0;       // Problem: in `problems`; Folder: in `children`
  };
  std::string relative;  // below the root, "" for the root
  std::string names;     // file names, each followed by a NUL
  std::vector<Item> items;
  std::vector<std::string> problems;
  std::vector<std::unique_ptr<Folder>> children;
};

class ParallelWalk {
 public:
  ParallelWalk(const std::filesystem::path& root, const WalkVisitor& visitor)
      : root_(root), visitor_(visitor) {}

  WalkSummary run() {
    top_.relative.clear();
    pending_.push_back(&top_);
    run_on_two_threads([this] { work(); }, [this] { stop(); });
    hand_over();
    return WalkSummary{!strays_.load()};
  }

 private:
  // Takes folders off the shared stack until none is left and no thread can
  // add more.
  void work() {
    std::string path;
    while (true) {
      Folder* folder;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !pending_.empty() || busy_ == 0 || stopped_; });
        if (pending_.empty() || stopped_) return;
        folder = pending_.back();
        pending_.pop_back();
        ++busy_;
      }
      read_folder(*folder, path);
      {
        std::lock_guard lock(mutex_);
        for (auto child = folder->children.rbegin(); child != folder->children.rend(); ++child)
          pending_.push_back(child->get());
        --busy_;
      }
      changed_.notify_all();
    }
  }

  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
  }

  void problem(Folder& folder, std::string message) {
    folder.items.push_back({Folder::Item::Kind::Problem, 0, 0, folder.problems.size()});
    folder.problems.push_back(std::move(message));
  }

  void problem_at(Folder& folder, std::string_view relative, int error_number) {
    std::string absolute;
    absolute_path(root_, relative, absolute);
    problem(folder, "IO error for operation on " + native_path_text(absolute) + ": " +
                        os_error_text(error_number));
  }

  // Reads one folder whole while it is open: its files (with their times) and
  // the sub-folders still to be read.
  void read_folder(Folder& folder, std::string& path) {
    absolute_path(root_, folder.relative, path);
    // The root is entered also when it is a link; below it, O_NOFOLLOW keeps a
    // folder swapped for a link meanwhile from being entered.
    const int flags = O_RDONLY | O_DIRECTORY | (&folder == &top_ ? 0 : O_NOFOLLOW);
    auto fd = sys::open(path, flags);
    if (!fd) {
      problem_at(folder, folder.relative, fd.os_error());
      return;
    }
    auto own = sys::fstat(*fd);
    if (!own || !on_root_device(folder, *own)) strays_ = true;
    auto reader = sys::FolderReader::open(std::move(*fd));
    if (!reader) {
      problem_at(folder, folder.relative, reader.os_error());
      return;
    }
    std::string relative = folder.relative;
    const size_t prefix_length = relative.size();
    while (true) {
      auto entry = reader->next();
      if (!entry) {
        problem(folder, entry.error());
        break;
      }
      if (!*entry) break;
      const std::string_view name = (*entry)->name;
      if (prefix_length != 0) relative.push_back('/');
      relative.append(name);
      handle(folder, *reader, name, (*entry)->type, relative);
      relative.resize(prefix_length);
    }
  }

  void handle(Folder& folder, const sys::FolderReader& reader, std::string_view name, unsigned char type,
              const std::string& relative) {
    struct stat info;
    bool have_info = false;
    if (type == DT_UNKNOWN) {
      auto looked = reader.stat_entry(name);
      if (!looked) {
        problem_at(folder, relative, looked.os_error());
        return;
      }
      info = *looked;
      have_info = true;
      type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_LNK;
    }
    if (type == DT_DIR) {
      for (std::string_view skipped : kSkippedFolders)
        if (name == skipped) return;
      auto child = std::make_unique<Folder>();
      child->relative = relative;
      folder.items.push_back({Folder::Item::Kind::Folder, 0, 0, folder.children.size()});
      folder.children.push_back(std::move(child));
      return;
    }
    if (type != DT_REG) return;
    if (!visitor_.wanted(name)) return;
    uint64_t modified = 0;
    if (!have_info) {
      auto looked = reader.stat_entry(name);
      if (looked) info = *looked;
      have_info = looked.ok();
    }
    if (have_info) {
      modified = milliseconds_since_1970(info.st_mtim);
      if (info.st_nlink > 1 || !on_root_device(folder, info)) strays_ = true;
    } else {
      strays_ = true;  // gone or unreadable meanwhile: nothing vouches for it
    }
    folder.items.push_back(
        {Folder::Item::Kind::File, static_cast<uint32_t>(folder.names.size()), modified, 0});
    files_.fetch_add(1, std::memory_order_relaxed);
    folder.names.append(name);
    folder.names.push_back('\0');
  }

  // Replays what the threads found in the order of a one-by-one walk. A
  // folder's memory is given back as soon as it has been replayed, for the
  // caller's records to reuse.
  void hand_over() {
    if (visitor_.files) visitor_.files(files_.load());
    struct Position {
      Folder* folder;
      size_t next;
      std::unique_ptr<Folder>* owner;  // none for the root
    };
    std::vector<Position> stack{{&top_, 0, nullptr}};
    std::string relative;
    while (!stack.empty()) {
      Position& at = stack.back();
      if (at.next == at.folder->items.size()) {
        if (at.owner != nullptr) at.owner->reset();
        stack.pop_back();
        continue;
      }
      Folder& folder = *at.folder;
      const Folder::Item& item = folder.items[at.next++];
      switch (item.kind) {
        case Folder::Item::Kind::Problem:
          visitor_.problem(std::move(folder.problems[item.index]));
          break;
        case Folder::Item::Kind::Folder: {
          std::unique_ptr<Folder>& child = folder.children[item.index];
          if (visitor_.folder) visitor_.folder(child->relative);
          stack.push_back({child.get(), 0, &child});
          break;
        }
        case Folder::Item::Kind::File: {
          const std::string_view name = folder.names.c_str() + item.name;
          relative.assign(folder.relative);
          if (!relative.empty()) relative.push_back('/');
          relative.append(name);
          visitor_.file(relative, name, item.modified);
          break;
        }
      }
    }
  }

  // The root's device is noted by whichever thread opens the root, before
  // any other folder can be read.
  bool on_root_device(const Folder& folder, const struct stat& info) {
    if (&folder == &top_ && root_device_ == kNoDevice) root_device_ = info.st_dev;
    return info.st_dev == root_device_;
  }

  static constexpr dev_t kNoDevice = static_cast<dev_t>(-1);

  const std::filesystem::path& root_;
  const WalkVisitor& visitor_;
  dev_t root_device_ = kNoDevice;
  std::atomic<bool> strays_{false};
  Folder top_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Folder*> pending_;
  int busy_ = 0;
  bool stopped_ = false;
  std::atomic<size_t> files_{0};
};

}  // namespace

void absolute_path(const std::filesystem::path& root, std::string_view relative, std::string& out) {
  out.assign(root.native());
  if (!relative.empty()) {
    if (out.empty() || out.back() != '/') out.push_back('/');
    out.append(relative);
  }
}

WalkSummary walk_tree(const std::filesystem::path& root, const WalkVisitor& visitor) {
  return ParallelWalk(root, visitor).run();
}

}  // namespace fernleaf::files
