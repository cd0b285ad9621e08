#include "shell/watch/folder_watcher.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <system_error>
#include <utility>
#include <vector>

#include "shell/watch/inotify_event.hpp"
#include "shell/watch/watch_table.hpp"
#include "support/fd.hpp"
#include "support/folder_reader.hpp"
#include "support/os_error.hpp"
#include "support/system_calls.hpp"
#include "support/path_text.hpp"

namespace fernleaf {
namespace {

// Access events (IN_ACCESS, IN_OPEN, IN_CLOSE_NOWRITE) are not asked for: the
// owner would drop them anyway. IN_EXCL_UNLINK spares events for files that
// were already unlinked but are still open.
constexpr std::uint32_t kWatchMask = IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB |
                                     IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF |
                                     IN_DONT_FOLLOW | IN_ONLYDIR | IN_EXCL_UNLINK;

// Room for many events per read; inotify(7) asks for at least
// sizeof(inotify_event) + NAME_MAX + 1.
constexpr std::size_t kReadBufferSize = 64 * 1024;

// After a failed read or poll, wait this long before trying again, so that a
// lasting failure does not spin the thread.
constexpr int kRetryDelayMs = 1000;

// The folder vanished or was replaced by something else before we got to it:
// its own removal event tells the story, so there is nothing to report.
bool folder_gone(int error_number) {
  return error_number == ENOENT || error_number == ENOTDIR || error_number == ELOOP;
}

WatchError could_not_watch(const std::filesystem::path& folder, int error_number) {
  return WatchError{os_failure("Could not watch " + path_text(folder) + ":", error_number).message};
}

}  // namespace

class FolderWatcher::Worker {
 public:
  Worker(WatchHandler handler, Fd inotify, Fd wake)
      : handler_(std::move(handler)), inotify_(std::move(inotify)), wake_(std::move(wake)) {}

  // Runs before the thread starts; what goes wrong below the root waits in
  // `pending_` for the thread to deliver it.
  Result<void> watch_tree(const std::filesystem::path& root) {
    const int wd = FERNLEAF_TRY_VALUE(sys::inotify_watch(inotify_, root, kWatchMask));
    table_.add(wd, root);
    roots_.push_back(root);
    watch_below(root, Report::Nothing, pending_);
    return {};
  }

  void run() {
    // A handler may destroy the watcher, which touches its std::thread: wait
    // until watch_recursive has finished storing it.
    started_.wait(false);
    // `busy_` starts odd: what watch_tree found waits to be handed over.
    deliver(std::exchange(pending_, {}));
    busy_.fetch_add(1);
    std::vector<std::byte> buffer(kReadBufferSize);
    pollfd fds[2] = {{inotify_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
    while (!stopping_) {
      if (auto ready = sys::poll(fds, -1); !ready) {
        if (ready.os_error() != EINTR) {
          const Busy busy(busy_);
          fail_and_wait("Could not wait for file-system events:", ready.os_error());
        }
        continue;
      }
      if (fds[1].revents != 0) break;
      if (fds[0].revents == 0) continue;
      const Busy busy(busy_);
      auto got = sys::read(inotify_, reinterpret_cast<char*>(buffer.data()), buffer.size());
      if (!got) {
        if (got.os_error() != EAGAIN) fail_and_wait("Could not read file-system events:", got.os_error());
        continue;
      }
      for (const InotifyEvent& event : parse_inotify_events({buffer.data(), *got})) {
        if (stopping_) break;
        handle(event);
      }
    }
  }

  // Events read from the kernel stay unhandled only while `busy_` is odd,
  // so an even count that is the same before and after looking at the
  // kernel's queue means everything queued until then was handed over.
  bool caught_up() const {
    const std::uint64_t before = busy_.load();
    auto unread = sys::unread_bytes(inotify_);
    return unread && *unread == 0 && before % 2 == 0 && busy_.load() == before;
  }

  void let_start() {
    started_ = true;
    started_.notify_one();
  }

  void stop() {
    stopping_ = true;
    const std::uint64_t one = 1;
    // Cannot fail short of a broken descriptor; the flag alone still stops the
    // loop at its next turn.
    (void)sys::write_all(wake_, {reinterpret_cast<const char*>(&one), sizeof one});
  }

 private:
  enum class Report { Nothing, EntriesAsCreated };

  void handle(const InotifyEvent& event) {
    WatchTable::Outcome outcome = table_.translate(event);
    // Errors ignored: a released folder may be gone, and its watch with it.
    for (int wd : outcome.released) (void)sys::inotify_unwatch(inotify_, wd);

    std::vector<WatchNotice> notices;
    if (outcome.notice) notices.emplace_back(*outcome.notice);
    if (outcome.new_folder) watch_new_folder(*outcome.new_folder, notices);
    // Folders created while events were being lost have no watch yet.
    if (outcome.notice && outcome.notice->rescan) {
      for (const auto& root : roots_) rewatch(root, notices);
    }
    deliver(std::move(notices));
  }

  // The watch goes on first and the listing comes second, so that whatever is
  // created meanwhile shows up in one or the other (or both), never in neither.
  void watch_new_folder(const std::filesystem::path& folder, std::vector<WatchNotice>& out) {
    auto wd = sys::inotify_watch(inotify_, folder, kWatchMask);
    if (!wd) {
      if (!folder_gone(wd.os_error())) out.emplace_back(could_not_watch(folder, wd.os_error()));
      return;
    }
    table_.add(*wd, folder);
    watch_below(folder, Report::EntriesAsCreated, out);
  }

  void rewatch(const std::filesystem::path& root, std::vector<WatchNotice>& out) {
    // inotify_add_watch on a folder already watched returns its descriptor again.
    auto wd = sys::inotify_watch(inotify_, root, kWatchMask);
    if (!wd) {
      if (!folder_gone(wd.os_error())) out.emplace_back(could_not_watch(root, wd.os_error()));
      return;
    }
    table_.add(*wd, root);
    watch_below(root, Report::Nothing, out);
  }

  // Adds a watch for every folder below `top` (itself already watched),
  // without following symbolic links.
  void watch_below(const std::filesystem::path& top, Report report, std::vector<WatchNotice>& out) {
    std::vector<std::filesystem::path> folders{top};
    while (!folders.empty()) {
      const std::filesystem::path folder = std::move(folders.back());
      folders.pop_back();
      auto fd = sys::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
      auto reader = fd ? sys::FolderReader::open(std::move(*fd)) : Result<sys::FolderReader>(fd.failure());
      if (!reader) {
        if (!folder_gone(reader.os_error())) out.emplace_back(could_not_watch(folder, reader.os_error()));
        continue;
      }
      while (true) {
        // A read error ends this folder, as the end of its entries would.
        auto entry = reader->next();
        if (!entry || !*entry) break;
        const std::filesystem::path child = folder / (*entry)->name;
        if (report == Report::EntriesAsCreated) out.emplace_back(ChangeNotice{ChangeKind::Create, {child}});
        if (!is_folder(*reader, **entry)) continue;
        auto wd = sys::inotify_watch(inotify_, child, kWatchMask);
        if (!wd) {
          if (!folder_gone(wd.os_error())) out.emplace_back(could_not_watch(child, wd.os_error()));
          continue;
        }
        table_.add(*wd, child);
        folders.push_back(child);
      }
    }
  }

  static bool is_folder(const sys::FolderReader& reader, const sys::FolderReader::Entry& entry) {
    if (entry.type != DT_UNKNOWN) return entry.type == DT_DIR;
    auto info = reader.stat_entry(entry.name);
    return info && S_ISDIR(info->st_mode);
  }

  void deliver(std::vector<WatchNotice> notices) {
    for (const WatchNotice& notice : notices) {
      if (stopping_) return;
      try {
        handler_(notice);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "fernleaf: folder watcher handler failed: %s\n", e.what());
      } catch (...) {
        std::fprintf(stderr, "fernleaf: folder watcher handler failed\n");
      }
    }
  }

  void fail_and_wait(const std::string& lead_in, int error_number) {
    deliver({WatchError{os_failure(lead_in, error_number).message}});
    pollfd wake{wake_.get(), POLLIN, 0};
    (void)sys::poll({&wake, 1}, kRetryDelayMs);
  }

  // Marks the stretch from taking events off the kernel's queue to handing
  // them over: the count is odd meanwhile.
  class Busy {
   public:
    explicit Busy(std::atomic<std::uint64_t>& count) : count_(count) { count_.fetch_add(1); }
    ~Busy() { count_.fetch_add(1); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    std::atomic<std::uint64_t>& count_;
  };

  WatchHandler handler_;
  Fd inotify_;
  Fd wake_;  // an eventfd written once to stop the thread
  std::atomic<bool> started_{false};
  std::atomic<bool> stopping_{false};
  std::atomic<std::uint64_t> busy_{1};
  WatchTable table_;
  std::vector<std::filesystem::path> roots_;
  std::vector<WatchNotice> pending_;
};

Result<std::unique_ptr<FolderWatcher>> FolderWatcher::create(WatchHandler handler) {
  Fd inotify = FERNLEAF_TRY_VALUE(sys::inotify_start());
  Fd wake = FERNLEAF_TRY_VALUE(sys::event_counter());
  auto worker = std::make_shared<Worker>(std::move(handler), std::move(inotify), std::move(wake));
  return std::unique_ptr<FolderWatcher>(new FolderWatcher(std::move(worker)));
}

FolderWatcher::FolderWatcher(std::shared_ptr<Worker> worker) : worker_(std::move(worker)) {}

Result<void> FolderWatcher::watch_recursive(const std::filesystem::path& root) {
  if (thread_.joinable()) return fail("This folder watcher is already watching a folder.");
  FERNLEAF_TRY(worker_->watch_tree(root));
  try {
    thread_ = std::thread([worker = worker_] { worker->run(); });
  } catch (const std::system_error& e) {
    return os_failure(e.code().value());
  }
  worker_->let_start();
  return {};
}

bool FolderWatcher::caught_up() const { return thread_.joinable() && worker_->caught_up(); }

FolderWatcher::~FolderWatcher() {
  worker_->stop();
  if (!thread_.joinable()) return;
  // Destroyed from inside the handler: the thread cannot wait for itself. It
  // sees the stop flag once the handler returns and ends on its own, keeping
  // the worker alive until then.
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

}  // namespace fernleaf
