/*
 * Tests the inotify folder watcher in two layers. The first layer builds raw inotify byte buffers
 * here and feeds them through parse_inotify_events and WatchTable::translate. It checks how masks
 * map to change kinds, that a cut-off record is dropped, and how paths follow folder renames and
 * removals. The second layer runs a FolderWatcher on a temporary folder and collects its notices
 * in a Recorder, whose handler runs on the watcher's thread; tests wait on it with timeouts. To
 * show that something was not reported, a test writes a sentinel file after the action and waits
 * for it.
 */
#include "shell/watch/folder_watcher.hpp"

#include <gtest/gtest.h>
#include <sys/inotify.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "shell/watch/inotify_event.hpp"
#include "shell/watch/watch_table.hpp"
#include "temp_folder.hpp"

namespace fernleaf {

// Defined in the fernleaf namespace so gtest finds it by argument lookup when printing a failed
// ChangeNotice comparison. Recorder::describe reuses it.
void PrintTo(const ChangeNotice& notice, std::ostream* out) {
  *out << "{kind " << static_cast<int>(notice.kind) << ", rescan " << notice.rescan << ", paths";
  for (const auto& path : notice.paths) *out << ' ' << path;
  *out << '}';
}

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The bytes read(2) would return for `events`, names NUL-padded as the kernel does.
std::vector<std::byte> inotify_bytes(const std::vector<InotifyEvent>& events) {
  std::vector<std::byte> bytes;
  for (const InotifyEvent& event : events) {
    // Rounds up to the next multiple of 16 strictly above the name's size, so at least one NUL
    // always follows the name. "a.md" (4 bytes) gets 16, and a 16-byte name gets 32. An empty name
    // gets 0 and no name bytes.
    const std::uint32_t len = event.name.empty() ? 0 : (event.name.size() / 16 + 1) * 16;
    inotify_event header{event.wd, event.mask, event.cookie, len};
    const auto* raw = reinterpret_cast<const std::byte*>(&header);
    bytes.insert(bytes.end(), raw, raw + sizeof header);
    const std::size_t name_at = bytes.size();
    // resize zero-fills the padding. The memcpy then copies the name without any terminator.
    bytes.resize(name_at + len);
    std::memcpy(bytes.data() + name_at, event.name.data(), event.name.size());
  }
  return bytes;
}

// The IN_ISDIR bit does not change the kind, and on its own it maps to nothing, as does the
// undefined bit 0x1000.
TEST(InotifyTranslation, FlagsBecomeKinds) {
  const struct {
    std::uint32_t mask;
    std::optional<ChangeKind> kind;
  } cases[] = {
      {IN_ACCESS, ChangeKind::Access},
      {IN_OPEN | IN_ISDIR, ChangeKind::Access},
      {IN_CLOSE_NOWRITE, ChangeKind::Access},
      {IN_CREATE, ChangeKind::Create},
      {IN_MOVED_TO | IN_ISDIR, ChangeKind::Create},
      {IN_MODIFY, ChangeKind::Modify},
      {IN_CLOSE_WRITE, ChangeKind::Modify},
      {IN_ATTRIB | IN_ISDIR, ChangeKind::Modify},
      {IN_DELETE, ChangeKind::Remove},
      {IN_MOVED_FROM, ChangeKind::Remove},
      {IN_DELETE_SELF, ChangeKind::Remove},
      {IN_MOVE_SELF, ChangeKind::Remove},
      {IN_UNMOUNT, ChangeKind::Other},
      {IN_Q_OVERFLOW, ChangeKind::Other},
      {0x1000, std::nullopt},  // a bit inotify does not define
      {IN_ISDIR, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask 0x" << std::hex << c.mask);
    EXPECT_EQ(change_kind(c.mask), c.kind);
  }
}

TEST(InotifyTranslation, QueueOverflowAsksForRescan) {
  WatchTable table;
  table.add(1, "/r");
  // wd -1 on an overflow record means no watch. The outcome asks for a rescan, names no paths and
  // adds no folder.
  const auto events = parse_inotify_events(inotify_bytes({{-1, IN_Q_OVERFLOW, 0, ""}}));
  ASSERT_EQ(events.size(), 1u);
  const WatchTable::Outcome outcome = table.translate(events[0]);
  EXPECT_EQ(outcome.notice, (ChangeNotice{ChangeKind::Other, {}, true}));
  EXPECT_FALSE(outcome.new_folder);
}

TEST(InotifyTranslation, TruncatedRecordIsDropped) {
  std::vector<std::byte> bytes = inotify_bytes({{1, IN_CREATE, 0, "a.md"}, {1, IN_DELETE, 0, "b.md"}});
  // Dropping the final byte cuts into the second record, so only the first survives the parse.
  bytes.resize(bytes.size() - 1);
  const auto events = parse_inotify_events(bytes);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "a.md");
}

// One buffer of events through a table that watches /r (1), /r/a (2) and
// /r/a/b (3); what each event turns into, in order.
TEST(InotifyTranslation, PathsFollowFolderRenamesAndRemovals) {
  const struct {
    InotifyEvent event;
    std::optional<ChangeNotice> notice;
    std::optional<fs::path> new_folder;
    std::vector<int> released;
  } steps[] = {
      {{1, IN_MOVED_FROM | IN_ISDIR, 7, "a"}, ChangeNotice{ChangeKind::Remove, {"/r/a"}}, {}, {}},
      {{1, IN_MOVED_TO | IN_ISDIR, 7, "c"}, ChangeNotice{ChangeKind::Create, {"/r/c"}}, {}, {}},
      // Inside the renamed folder, events carry its new name.
      {{3, IN_CLOSE_WRITE, 0, "n.md"}, ChangeNotice{ChangeKind::Modify, {"/r/c/b/n.md"}}, {}, {}},
      {{2, IN_MOVE_SELF, 0, ""}, ChangeNotice{ChangeKind::Remove, {"/r/c"}}, {}, {}},
      // Moved out of the tree: no IN_MOVED_TO follows, so its watches go.
      {{1, IN_MOVED_FROM | IN_ISDIR, 8, "c"}, ChangeNotice{ChangeKind::Remove, {"/r/c"}}, {}, {}},
      {{1, IN_CREATE, 0, "o.md"}, ChangeNotice{ChangeKind::Create, {"/r/o.md"}}, {}, {2, 3}},
      {{3, IN_MODIFY, 0, "n.md"}, {}, {}, {}},
      // Moved in from elsewhere, or created: to be watched and scanned.
      {{1, IN_MOVED_TO | IN_ISDIR, 9, "d"}, ChangeNotice{ChangeKind::Create, {"/r/d"}}, fs::path("/r/d"), {}},
      {{1, IN_CREATE | IN_ISDIR, 0, "e"}, ChangeNotice{ChangeKind::Create, {"/r/e"}}, fs::path("/r/e"), {}},
      {{1, IN_MOVED_TO, 10, "f.md"}, ChangeNotice{ChangeKind::Create, {"/r/f.md"}}, {}, {}},
      {{1, 0x1000, 0, "g"}, {}, {}, {}},
      {{1, IN_DELETE_SELF, 0, ""}, ChangeNotice{ChangeKind::Remove, {"/r"}}, {}, {}},
      {{1, IN_IGNORED, 0, ""}, {}, {}, {}},
      {{1, IN_CREATE, 0, "h.md"}, {}, {}, {}},
  };
  std::vector<InotifyEvent> events;
  for (const auto& step : steps) events.push_back(step.event);
  // All steps go through one buffer, so the parser must walk several padded records back to back.
  // The count check guards the indexing below.
  const std::vector<InotifyEvent> parsed = parse_inotify_events(inotify_bytes(events));
  ASSERT_EQ(parsed.size(), std::size(steps));

  // State carries from step to step. Cookie 7 pairs a move out with a move in, so watch 2 becomes
  // /r/c, and watch 3's path follows to /r/c/b. The move out with cookie 8 has no partner, so at
  // the next event the table releases watches 2 and 3, and a later event from watch 3 yields
  // nothing. After watch 1 gets DELETE_SELF and IGNORED, its events yield nothing.
  WatchTable table;
  table.add(1, "/r");
  table.add(2, "/r/a");
  table.add(3, "/r/a/b");
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "event " << i << " name " << parsed[i].name);
    WatchTable::Outcome outcome = table.translate(parsed[i]);
    // Sorted because the test does not rely on the order of released watches.
    std::sort(outcome.released.begin(), outcome.released.end());
    EXPECT_EQ(outcome.notice, steps[i].notice);
    EXPECT_EQ(outcome.new_folder, steps[i].new_folder);
    EXPECT_EQ(outcome.released, steps[i].released);
  }
}

// Collects notices from the watcher thread; tests wait on it with a timeout.
class Recorder {
 public:
  WatchHandler handler() {
    // Runs on the watcher's thread. It stores the notice under the lock and wakes any test waiting
    // in wait_for_change.
    return [this](const WatchNotice& notice) {
      std::lock_guard lock(mutex_);
      notices_.push_back(notice);
      arrived_.notify_all();
    };
  }

  // True once a non-access change notice names `path`.
  bool wait_for_change(const fs::path& path) {
    std::unique_lock lock(mutex_);
    // The predicate is checked before the first wait and after each wake-up, so a notice that
    // already arrived counts. The call returns false after 5 s.
    return arrived_.wait_for(lock, 5s, [&] { return names_locked(path); });
  }

  // Does not wait. Callers use it only after a sentinel has arrived, since the sentinel shows that
  // earlier events were already handled.
  bool names(const fs::path& path) const {
    std::lock_guard lock(mutex_);
    return names_locked(path);
  }

  // True when a non-access change notice names `folder` or anything below it.
  bool names_anything_below(const fs::path& folder) const {
    std::lock_guard lock(mutex_);
    for (const WatchNotice& notice : notices_) {
      const auto* change = std::get_if<ChangeNotice>(&notice);
      if (change == nullptr || change->kind == ChangeKind::Access) continue;
      for (const fs::path& path : change->paths) {
        // A plain string-prefix test on the native paths.
        if (path.native().starts_with(folder.native())) return true;
      }
    }
    return false;
  }

  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return notices_.size();
  }

  std::string describe() const {
    std::lock_guard lock(mutex_);
    std::ostringstream out;
    for (const WatchNotice& notice : notices_) {
      if (const auto* change = std::get_if<ChangeNotice>(&notice)) {
        PrintTo(*change, &out);
      } else {
        out << "{error " << std::get<WatchError>(notice).message << '}';
      }
      out << '\n';
    }
    return out.str();
  }

 private:
  // The caller must hold mutex_. Access notices are skipped, so opening or reading a file never
  // counts as naming it.
  bool names_locked(const fs::path& path) const {
    return std::any_of(notices_.begin(), notices_.end(), [&](const WatchNotice& notice) {
      const auto* change = std::get_if<ChangeNotice>(&notice);
      return change != nullptr && change->kind != ChangeKind::Access &&
             std::find(change->paths.begin(), change->paths.end(), path) != change->paths.end();
    });
  }

  // Mutable so the const queries can lock it.
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<WatchNotice> notices_;
};

// A failed create adds a test failure and returns null. A failed watch_recursive is recorded too,
// but the watcher is still returned.
std::unique_ptr<FolderWatcher> watch(const fs::path& root, WatchHandler handler) {
  auto watcher = FolderWatcher::create(std::move(handler));
  if (!watcher.ok()) ADD_FAILURE() << "create: " << watcher.error();
  if (!watcher.ok()) return nullptr;
  const Result<void> watching = (*watcher)->watch_recursive(root);
  if (!watching.ok()) ADD_FAILURE() << "watch_recursive: " << watching.error();
  return std::move(watcher).value();
}

class FolderWatcherTest : public testing::Test {
 protected:
  // Kept apart from the fixture's construction so tests can lay out files before watching begins.
  void start() {
    watcher_ = watch(root(), recorder_.handler());
    ASSERT_NE(watcher_, nullptr);
  }
  const fs::path& root() const { return folder_.path(); }

  TempFolder folder_;
  TempFolder outside_;  // a second folder on the same file system, outside the watched tree
  Recorder recorder_;
  std::unique_ptr<FolderWatcher> watcher_;
};

TEST_F(FolderWatcherTest, FileWrittenInRootIsReported) {
  start();
  const fs::path note = folder_.write("n.md", "# n\n");
  EXPECT_TRUE(recorder_.wait_for_change(note)) << recorder_.describe();
}

// The folders appear faster than their watches can be added: what was created
// in them meanwhile has to come from the scan of the new folder.
TEST_F(FolderWatcherTest, FileInJustCreatedSubFolderIsReported) {
  start();
  // The write creates a/b and the note at once. The later write shows the new folders are watched,
  // not just scanned.
  const fs::path note = folder_.write("a/b/n.md", "x");
  EXPECT_TRUE(recorder_.wait_for_change(note)) << recorder_.describe();
  const fs::path later = folder_.write("a/b/later.md", "y");
  EXPECT_TRUE(recorder_.wait_for_change(later)) << recorder_.describe();
}

TEST_F(FolderWatcherTest, ReadingAFileIsNotReported) {
  const fs::path read = folder_.write("sub/read.md", "text");
  start();
  std::string content;
  // The read happens after start, so the watcher receives its open and access events and must keep
  // them out of change notices.
  std::getline(std::ifstream(read), content);
  ASSERT_EQ(content, "text");
  // inotify keeps order: once the later write is seen, the read was seen too.
  ASSERT_TRUE(recorder_.wait_for_change(folder_.write("sentinel.md", "")));
  EXPECT_FALSE(recorder_.names(read)) << recorder_.describe();
  EXPECT_FALSE(recorder_.names(read.parent_path())) << recorder_.describe();
}

TEST_F(FolderWatcherTest, SymbolicLinksAreNotFollowed) {
  // The target lives outside the watched tree. A write there must not surface under root()/link.
  fs::create_directory(outside_.path() / "target");
  fs::create_directory_symlink(outside_.path() / "target", root() / "link");
  start();
  outside_.write("target/x.md", "x");
  ASSERT_TRUE(recorder_.wait_for_change(folder_.write("sentinel.md", "")));
  EXPECT_FALSE(recorder_.names_anything_below(root() / "link")) << recorder_.describe();
}

TEST_F(FolderWatcherTest, EventsInRenamedFolderCarryTheNewPath) {
  fs::create_directories(root() / "a/deep");
  start();
  // The rename happens before the write, so the note's notice must carry the new folder name, and
  // nothing may use the old one.
  fs::rename(root() / "a", root() / "c");
  const fs::path note = folder_.write("c/deep/n.md", "x");
  EXPECT_TRUE(recorder_.wait_for_change(note)) << recorder_.describe();
  EXPECT_FALSE(recorder_.names(root() / "a/deep/n.md")) << recorder_.describe();
}

TEST_F(FolderWatcherTest, FolderMovedInIsScannedAndWatched) {
  outside_.write("m/inner/t.md", "- [ ] task\n");
  start();
  // t.md existed before the move, so it raises no event of its own; its notice can only come from
  // scanning the moved-in folder.
  fs::rename(outside_.path() / "m", root() / "m");
  EXPECT_TRUE(recorder_.wait_for_change(root() / "m/inner/t.md")) << recorder_.describe();
  const fs::path later = folder_.write("m/inner/u.md", "y");
  EXPECT_TRUE(recorder_.wait_for_change(later)) << recorder_.describe();
}

TEST_F(FolderWatcherTest, FolderMovedOutIsNoLongerReported) {
  fs::create_directories(root() / "a");
  start();
  // The folder is moved out whole. Its watches must be dropped, so the later write inside it stays
  // unreported.
  fs::rename(root() / "a", outside_.path() / "a");
  outside_.write("a/gone.md", "x");
  ASSERT_TRUE(recorder_.wait_for_change(folder_.write("sentinel.md", "")));
  EXPECT_FALSE(recorder_.names(root() / "a/gone.md")) << recorder_.describe();
}

TEST_F(FolderWatcherTest, NothingIsReportedAfterDestruction) {
  start();
  Recorder witness;
  auto witness_watcher = watch(root(), witness.handler());
  ASSERT_NE(witness_watcher, nullptr);
  // Destroyed before the write, while the witness still watches the same root.
  watcher_.reset();
  const std::size_t before = recorder_.count();
  // The second watcher proves the change reached inotify; the destroyed one must stay silent.
  ASSERT_TRUE(witness.wait_for_change(folder_.write("after.md", "x")));
  EXPECT_EQ(recorder_.count(), before) << recorder_.describe();
}

TEST_F(FolderWatcherTest, DestructionWaitsForTheRunningHandler) {
  std::mutex mutex;
  std::condition_variable cv;
  bool entered = false;
  std::atomic<bool> inside = false;
  watcher_ = watch(root(), [&](const WatchNotice&) {
    inside = true;
    {
      std::lock_guard lock(mutex);
      entered = true;
    }
    cv.notify_all();
    // While the handler sleeps, the test calls reset; `inside` stays true until the sleep ends.
    std::this_thread::sleep_for(100ms);  // long enough for the destructor to be waiting
    inside = false;
  });
  ASSERT_NE(watcher_, nullptr);
  folder_.write("n.md", "x");
  {
    std::unique_lock lock(mutex);
    // Waits until the handler has begun, so reset lands during its sleep. If destruction did not
    // wait for the handler, `inside` would still be true when checked.
    ASSERT_TRUE(cv.wait_for(lock, 5s, [&] { return entered; }));
  }
  watcher_.reset();
  EXPECT_FALSE(inside);
}

// A listing trusts its kept walk only while the watcher has caught up, so it
// must not say so while a change is still queued or being handed over.
TEST_F(FolderWatcherTest, CaughtUpOnlyOnceEveryQueuedChangeIsHandedOver) {
  std::mutex mutex;
  std::condition_variable cv;
  bool entered = false;
  bool released = false;
  // The handler holds the watcher's thread inside the handover until `released` is set, freezing
  // the state the test inspects.
  auto created = FolderWatcher::create([&](const WatchNotice&) {
    std::unique_lock lock(mutex);
    entered = true;
    cv.notify_all();
    cv.wait(lock, [&] { return released; });
  });
  ASSERT_TRUE(created.ok()) << created.error();
  watcher_ = std::move(*created);
  EXPECT_FALSE(watcher_->caught_up());  // not watching yet
  ASSERT_TRUE(watcher_->watch_recursive(root()).ok());
  const auto settles = [&] {
    // Polls for at most 500 × 10 ms, that is 5 s.
    for (int i = 0; i < 500 && !watcher_->caught_up(); ++i) std::this_thread::sleep_for(10ms);
    return watcher_->caught_up();
  };
  ASSERT_TRUE(settles());

  folder_.write("n.md", "x");
  // Checked right after the write, before the handler can have run.
  EXPECT_FALSE(watcher_->caught_up());  // queued in the kernel, or read and not yet handed over
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, 5s, [&] { return entered; }));
  }
  EXPECT_FALSE(watcher_->caught_up());  // the handler is still busy with it
  {
    std::lock_guard lock(mutex);
    released = true;
  }
  cv.notify_all();
  EXPECT_TRUE(settles());
}

TEST_F(FolderWatcherTest, WatchingWhatIsNotAFolderFailsWithTheOsText) {
  const fs::path file = folder_.write("file.md", "x");
  const struct {
    fs::path root;
    std::string message;
  } cases[] = {
      {root() / "missing", "No such file or directory (os error 2)"},
      {file, "Not a directory (os error 20)"},
  };
  // The messages use the OS's error text followed by "(os error N)".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root);
    auto watcher = FolderWatcher::create(recorder_.handler());
    ASSERT_TRUE(watcher.ok()) << watcher.error();
    const Result<void> watching = (*watcher)->watch_recursive(c.root);
    ASSERT_FALSE(watching.ok());
    EXPECT_EQ(watching.error(), c.message);
  }
}

}  // namespace
}  // namespace fernleaf
