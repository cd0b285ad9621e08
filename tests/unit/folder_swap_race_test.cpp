// A folder of the notes folder swapped for a link to an outside folder, over
// and over, while notes in it are read, saved and created: nothing outside
// may ever be read or written. The folders live in memory (/dev/shm) where
// there is one: on a disk file system every flush stalls the swapper behind
// the file system's journal, and the race hardly ever happens.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "files/assets.hpp"
#include "files/note_text.hpp"
#include "files/revision.hpp"
#include "files/saving.hpp"
#include "temp_folder.hpp"

namespace fernleaf::files {
namespace {

namespace fs = std::filesystem;

// Escapes through the swap are rare events on unprotected code (a few in a
// thousand operations), so it takes this many to see them every time.
constexpr int kSaveRounds = 2000;
constexpr int kReadRounds = 3000;

ino_t inode(const fs::path& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_ino;
}

class FolderSwapRace : public ::testing::Test {
 protected:
  // `outside` holds files of the same names as `notes/sub`.
  void start(const std::string& outside_text) {
    base.write("notes/sub/victim.md", kInside);
    base.write("notes/sub/picture.png", kInside);
    base.write("outside/victim.md", outside_text);
    base.write("outside/picture.png", outside_text);
    fs::create_symlink(base / "outside", root / "parked");
    outside_inode = inode(base / "outside/victim.md");
    // Swaps "sub" and "parked" in one step, over and over, so "sub" is
    // always there: a folder one moment, a link the next.
    swapper = std::thread([this] {
      const fs::path a = root / "sub", b = root / "parked";
      while (!stop) ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
    });
  }

  void TearDown() override {
    stop = true;
    if (swapper.joinable()) swapper.join();
  }

  static constexpr const char* kInside = "the note inside";

  TempFolder base{TempFolder::memory_parent()};
  const fs::path root = base.folder("notes");
  ino_t outside_inode = 0;
  std::atomic<bool> stop{false};
  std::thread swapper;
};

TEST_F(FolderSwapRace, SavesAndCreatesNeverWriteOutside) {
  // The outside note has the same text, so a save that wandered there would
  // pass its revision checks.
  start(kInside);
  int written = 0;
  for (int round = 0; round < kSaveRounds; ++round) {
    if (save(root, "sub/victim.md", kInside, revision(kInside)).ok()) ++written;
    if (create(root, "sub/new " + std::to_string(round) + ".md", "new").ok()) ++written;
  }
  stop = true;
  swapper.join();
  EXPECT_GT(written, 0);
  EXPECT_EQ(base.names("outside"), (std::set<std::string>{"victim.md", "picture.png"}));
  EXPECT_EQ(inode(base / "outside/victim.md"), outside_inode);
  EXPECT_EQ(base.read("outside/victim.md"), kInside);
}

TEST_F(FolderSwapRace, ReadsNeverReturnAnOutsideFile) {
  start("the secret outside");
  int read_inside = 0, read_outside = 0;
  for (int round = 0; round < kReadRounds; ++round) {
    if (auto note = read(root, "sub/victim.md"); note.ok())
      ++(note->content == kInside ? read_inside : read_outside);
    if (auto asset = read_asset(root, "sub/picture.png"); asset.ok())
      ++(asset->data == "dGhlIG5vdGUgaW5zaWRl" ? read_inside : read_outside);
  }
  EXPECT_GT(read_inside, 0);
  EXPECT_EQ(read_outside, 0);
}

}  // namespace
}  // namespace fernleaf::files
