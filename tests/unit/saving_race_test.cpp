// Saves raced by another program. Each round the test's thread saves a note
// while a second thread changes the note once, at about the moment the save
// takes its last look at it (found with inotify), the worst time for the
// app. A save that succeeds must never have replaced that outside write.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <thread>

#include "files/revision.hpp"
#include "files/saving.hpp"
#include "temp_folder.hpp"

namespace fernleaf::files {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 100;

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

ino_t inode_at(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_ino;
}

// Runs the rounds and counts the outside writes that a successful save
// replaced without a conflict.
Tally race(Writer style) {
  TempFolder root;
  const fs::path note = root.write("race.md", "first version");
  const fs::path part = root / "writer.part";
  OpenWatch watch(root.path(), "race.md");
  std::mt19937 random(12345);

  Tally tally;
  for (int round = 0; round < kRounds; ++round) {
    const std::string base = whole_file(note);
    // Only saves change which file the name holds, so this is the file a
    // successful save of this round displaces.
    const ino_t displaced_by_save = inode_at(note);
    const std::string outside = "outside write " + std::to_string(round);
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
    auto result = save(root.path(), "race.md", "app save " + std::to_string(round), revision(base));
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

TEST(SaveRace, AnOutsideWriteJustBeforeTheMoveIsNeverReplaced) {
  for (Writer style : {Writer::RenameStyle, Writer::InPlace}) {
    SCOPED_TRACE(style == Writer::RenameStyle ? "rename-style writer" : "in-place writer");
    const Tally tally = race(style);
    EXPECT_EQ(tally.lost, 0) << tally;
    // Both outcomes must occur, or the race was never run.
    EXPECT_GT(tally.saved, 0) << tally;
    EXPECT_GT(tally.conflicts, 0) << tally;
  }
}

}  // namespace
}  // namespace fernleaf::files
