// Saves raced by another program. Each round the test's thread saves a note
// while a second thread changes the note once, at the worst time for the app
// (found with inotify): about the moment the save takes its last look at the
// note, or, for a writer that rewrites the note in place, between emptying
// it and writing it while the save moves its text into place. A save that
// succeeds must never have replaced that outside write.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "files/revision.hpp"
#include "files/saving.hpp"
#include "temp_folder.hpp"

namespace fernleaf::files {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kSmall = 1024;
constexpr size_t kLarge = 1024 * 1024;

// `text` padded with dots to `size` bytes.
std::string sized(std::string text, size_t size) {
  text.resize(std::max(size, text.size()), '.');
  return text;
}

int exchange_names(const fs::path& a, const fs::path& b) {
  return static_cast<int>(
      ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE));
}

std::string whole_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits until the note has been opened `opens` times since the last drain.
// Spins rather than blocks: waking from poll takes longer than the moment
// being aimed at.
class OpenWatch {
 public:
  OpenWatch(const fs::path& folder, std::string name) : name_(std::move(name)) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
  }
  ~OpenWatch() { ::close(fd_); }

  void drain() {
    int ignored = 0;
    count(ignored);
  }

  // False when the opens did not come in time (the save ended early).
  bool wait_for(int opens, Clock::duration timeout) {
    const auto until = Clock::now() + timeout;
    int seen = 0;
    while (Clock::now() < until) {
      count(seen);
      if (seen >= opens) return true;
    }
    return false;
  }

 protected:
  OpenWatch(const fs::path& folder, std::string name, uint32_t mask) : name_(std::move(name)) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ::inotify_add_watch(fd_, folder.c_str(), mask);
  }

 private:
  void count(int& seen) {
    alignas(inotify_event) char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
      for (char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0 && name_ == event->name) ++seen;
        at += sizeof(inotify_event) + event->len;
      }
    }
  }

  int fd_ = -1;
  std::string name_;
};

// The same for the note's name moving: the save's exchange, as it happens.
class MoveWatch : public OpenWatch {
 public:
  MoveWatch(const fs::path& folder, std::string name) : OpenWatch(folder, std::move(name), IN_MOVED_TO) {}
};

enum class Writer { RenameStyle, InPlace };

struct Tally {
  int lost = 0;
  int saved = 0;
  int conflicts = 0;
};

std::ostream& operator<<(std::ostream& out, const Tally& tally) {
  return out << tally.lost << " lost, " << tally.saved << " saved, " << tally.conflicts << " conflicts";
}

ino_t inode_of(int fd) {
  struct stat info {};
  ::fstat(fd, &info);
  return info.st_ino;
}

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

std::chrono::nanoseconds since(const timespec& then, const timespec& now) {
  return std::chrono::seconds(now.tv_sec - then.tv_sec) + std::chrono::nanoseconds(now.tv_nsec - then.tv_nsec);
}

ino_t inode_at(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_ino;
}

// Runs the rounds and counts the outside writes that a successful save
// replaced without a conflict.
Tally race(Writer style, size_t size, int rounds) {
  TempFolder root;
  const fs::path note = root.write("race.md", sized("first version", size));
  const fs::path part = root / "writer.part";
  OpenWatch watch(root.path(), "race.md");
  std::mt19937 random(12345);

  Tally tally;
  for (int round = 0; round < rounds; ++round) {
    const std::string base = whole_file(note);
    // Only saves change which file the name holds, so this is the file a
    // successful save of this round displaces.
    const ino_t displaced_by_save = inode_at(note);
    const std::string outside = sized("outside write " + std::to_string(round), size);
    if (style == Writer::RenameStyle) root.write("writer.part", outside);
    const auto delay = std::chrono::microseconds(random() % 40);

    // Whether the outside write was in place before any move of this save:
    // it displaced the text the save was based on (rename), or it finished
    // while its file still had the name, and that file is the one the save
    // displaces (in place).
    bool came_first = false;
    // Most rounds aim at the save's last look before the move (its second
    // open); every fourth writes just after its first look, a conflict it
    // must report, so that conflicts happen however slow the machine is.
    const int opens = round % 4 == 3 ? 1 : 2;
    watch.drain();
    std::thread writer([&] {
      watch.wait_for(opens, std::chrono::milliseconds(50));
      for (const auto until = Clock::now() + delay; Clock::now() < until;) {
      }
      if (style == Writer::RenameStyle) {
        exchange_names(part, note);  // what it displaced is now under `part`
        came_first = whole_file(part) == base;
        fs::remove(part);
      } else {
        const int fd = ::open(note.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        (void)!::write(fd, outside.data(), outside.size());
        const ino_t written = inode_of(fd);
        came_first = written == displaced_by_save && written == inode_at(note);
        ::close(fd);
      }
    });
    auto result = save(root.path(), "race.md", sized("app save " + std::to_string(round), size), revision(base));
    writer.join();

    if (result.ok()) {
      ++tally.saved;
      if (came_first) ++tally.lost;
    } else {
      EXPECT_EQ(result.error().rfind("CONFLICT: ", 0), 0u) << result.error();
      ++tally.conflicts;
    }
  }
  const auto names = root.names();
  EXPECT_TRUE(std::none_of(names.begin(), names.end(),
                           [](const std::string& name) { return name.rfind(".tmp", 0) == 0; }));
  return tally;
}

// The race of a writer that rewrites the note in place, emptying it first
// (open with O_TRUNC) and writing a moment later, while the app reads the
// note in between and saves on what it read: an empty note. The writer's
// bytes come while the save moves its text into place, into the file the
// move displaced. Every round counts but one whose writer came later after
// the move than a save waits for a half-rewritten note to settle: that is
// outside what any check can see, so such a round is set aside (and has to
// stay rare). On a busy machine the scheduler makes such writers; this
// tells them apart by when the move happened, not by when the writer saw it.
struct EmptiedTally {
  int lost = 0;
  int saved = 0;
  int conflicts = 0;
  int late = 0;
};

std::ostream& operator<<(std::ostream& out, const EmptiedTally& tally) {
  return out << tally.lost << " lost, " << tally.saved << " saved, " << tally.conflicts << " conflicts, "
             << tally.late << " writers held up";
}

EmptiedTally emptied_race(size_t size, int rounds) {
  TempFolder root;
  const fs::path note = root.write("race.md", sized("first version", size));
  MoveWatch moved(root.path(), "race.md");
  std::mt19937 random(54321);

  EmptiedTally tally;
  for (int round = 0; round < rounds; ++round) {
    const std::string outside = sized("outside write " + std::to_string(round), size);
    const int fd = ::open(note.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
      ADD_FAILURE() << "cannot open the note: " << std::strerror(errno);
      return tally;
    }
    // The app reads the note meanwhile: empty, or whatever the writer got to.
    const std::string base = whole_file(note);
    const auto delay = std::chrono::microseconds(random() % 200);
    // Most rounds the bytes go in just after the save's move; every fourth
    // round after a short pause of its own, wherever the save is by then.
    const bool aimed = round % 4 != 3;
    moved.drain();
    // The writer is running before the save starts, so that only a writer
    // held up by the scheduler can miss the moment it aims at.
    std::atomic<bool> ready{false};
    Clock::time_point writing, wrote;
    // Whether the writer's bytes came too late for any check, by the
    // kernel's own record of the file: either the save had already removed
    // it (the write then sets the change time last, equal to the
    // modification time), or the write ended more than the settle after the
    // move (which set the change time while the file was still named).
    bool after_the_save = false;
    std::chrono::nanoseconds after_move{0};
    std::thread writer([&] {
      ready = true;
      if (aimed) moved.wait_for(1, std::chrono::milliseconds(100));
      for (const auto until = Clock::now() + delay; Clock::now() < until;) {
      }
      const bool moved_away = inode_at(note) != inode_of(fd);
      struct stat before {};
      ::fstat(fd, &before);
      writing = Clock::now();
      (void)!::write(fd, outside.data(), outside.size());
      wrote = Clock::now();
      timespec now{};
      ::clock_gettime(CLOCK_REALTIME, &now);
      struct stat after {};
      ::fstat(fd, &after);
      after_the_save = after.st_nlink == 0 && same_time(after.st_ctim, after.st_mtim);
      if (moved_away) after_move = since(before.st_ctim, now);
    });
    while (!ready) {
    }
    auto result = save(root.path(), "race.md", sized("app save " + std::to_string(round), size), revision(base));
    writer.join();
    // Held up: its bytes came later than the save promises to wait for, or
    // it was held up inside the write itself.
    const bool late =
        after_the_save || after_move >= kInPlaceRewriteSettle || wrote - writing > std::chrono::milliseconds(2);

    // The writer's file lost its last name: a successful save displaced it
    // and removed it, with the writer's bytes.
    struct stat written {};
    ::fstat(fd, &written);
    ::close(fd);
    const bool replaced_unseen = written.st_nlink == 0 && base != outside;
    if (late) {
      ++tally.late;
    } else if (result.ok()) {
      ++tally.saved;
      if (replaced_unseen) ++tally.lost;
    } else {
      EXPECT_EQ(result.error().rfind("CONFLICT: ", 0), 0u) << result.error();
      ++tally.conflicts;
      EXPECT_EQ(written.st_nlink, 1u) << "a refused save leaves the writer's file in place";
    }
  }
  return tally;
}

TEST(SaveRace, AnOutsideWriteJustBeforeTheMoveIsNeverReplaced) {
  struct Case {
    Writer style;
    size_t size;
    int rounds;
  } cases[] = {
      {Writer::RenameStyle, kSmall, 600},
      {Writer::InPlace, kSmall, 600},
      {Writer::RenameStyle, kLarge, 150},
      {Writer::InPlace, kLarge, 150},
  };
  Tally all;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.style == Writer::RenameStyle ? "rename-style writer, " : "in-place writer, ") +
                 std::to_string(c.size) + " bytes");
    const Tally tally = race(c.style, c.size, c.rounds);
    EXPECT_EQ(tally.lost, 0) << tally;
    all.saved += tally.saved;
    all.conflicts += tally.conflicts;
  }
  // Both outcomes must occur, or the race was never run. On a loaded machine
  // one case can go one way every round, so they are counted over all cases.
  EXPECT_GT(all.saved, 0) << all;
  EXPECT_GT(all.conflicts, 0) << all;
}

TEST(SaveRace, AWriterRewritingInPlaceIsNeverLostToASaveOfTheEmptiedNote) {
  for (const auto& [size, rounds] : {std::pair{kSmall, 600}, std::pair{kLarge, 150}}) {
    SCOPED_TRACE(std::to_string(size) + " bytes");
    const EmptiedTally tally = emptied_race(size, rounds);
    EXPECT_EQ(tally.lost, 0) << tally;
    EXPECT_GT(tally.conflicts, 0) << tally;
    // At least a quarter of the rounds must count, or the race was not run;
    // a busy machine sets aside up to half of them.
    EXPECT_LT(tally.late, rounds * 3 / 4) << tally;
  }
}

}  // namespace
}  // namespace fernleaf::files
