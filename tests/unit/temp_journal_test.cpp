#include "support/temp_journal.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "support/temp_file.hpp"
#include "temp_folder.hpp"

namespace fernleaf {
namespace {

namespace fs = std::filesystem;

// The state folder (and with it the journal) of each test in a folder of its own.
class TempJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* saved = std::getenv("XDG_STATE_HOME");
    if (saved != nullptr) saved_state_home_ = saved;
    ::setenv("XDG_STATE_HOME", (temp / "state").c_str(), 1);
  }
  void TearDown() override {
    if (saved_state_home_) {
      ::setenv("XDG_STATE_HOME", saved_state_home_->c_str(), 1);
    } else {
      ::unsetenv("XDG_STATE_HOME");
    }
  }

  // A write that is killed after its temporary file exists, as by `kill -9`
  // during a save. Returns the temporary file's name.
  std::string killed_write(const fs::path& folder) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
      auto file = TempFile::create_in(folder);
      const std::string name = file.ok() ? file->name() : "";
      if (file.ok()) (void)file->write_all("half a note");
      (void)!::write(pipe_ends[1], name.data(), name.size());
      ::kill(::getpid(), SIGKILL);  // no destructor runs
    }
    ::close(pipe_ends[1]);
    char name[64] = {};
    const ssize_t n = ::read(pipe_ends[0], name, sizeof name);
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return std::string(name, n > 0 ? static_cast<size_t>(n) : 0);
  }

  std::set<std::string> journal_entries() const {
    return fs::exists(temp_journal_folder()) ? temp.names("state/app.fernleaf.desktop/temp-files")
                                             : std::set<std::string>{};
  }

  TempFolder temp;

 private:
  std::optional<std::string> saved_state_home_;
};

TEST_F(TempJournalTest, TheNextStartRemovesOnlyTheLeftoversOfKilledWrites) {
  const fs::path notes = temp.folder("notes");
  const std::string leftover = killed_write(notes);
  ASSERT_EQ(leftover.size(), 10u);
  // Journaled, but the name now holds another program's file.
  const std::string reused = killed_write(notes);
  fs::remove(notes / reused);
  temp.write("notes/" + reused, "someone else's");
  // Never journaled, though its name looks the same.
  temp.write("notes/.tmpAbCd12", "not ours");
  // A write still in progress in this process.
  auto created = TempFile::create_in(notes);
  ASSERT_TRUE(created.ok()) << created.error();
  std::optional<TempFile> running(std::move(*created));
  ASSERT_TRUE(temp.names("notes").count(leftover));

  EXPECT_EQ(remove_leftover_temp_files(), 1u);
  EXPECT_EQ(temp.names("notes"), (std::set<std::string>{reused, ".tmpAbCd12", running->name()}));
  EXPECT_EQ(temp.read("notes/" + reused), "someone else's");
  EXPECT_EQ(journal_entries().size(), 1u);  // the running write's own

  running.reset();  // the write ends without being persisted
  EXPECT_EQ(temp.names("notes"), (std::set<std::string>{reused, ".tmpAbCd12"}));
  EXPECT_TRUE(journal_entries().empty());
  EXPECT_EQ(remove_leftover_temp_files(), 0u);
}

TEST_F(TempJournalTest, FinishedWritesLeaveNoEntry) {
  temp.folder("notes");
  ASSERT_TRUE(write_file_atomically(temp / "notes/a.md", "text").ok());
  EXPECT_EQ(temp.names("notes"), std::set<std::string>{"a.md"});
  EXPECT_TRUE(journal_entries().empty());
}

TEST_F(TempJournalTest, WritesGoOnWhenTheJournalCannotBeKept) {
  temp.write("state", "a file where the state folder should be");
  temp.folder("notes");
  ASSERT_TRUE(write_file_atomically(temp / "notes/a.md", "text").ok());
  EXPECT_EQ(temp.read("notes/a.md"), "text");
}

TEST(TempFileCleanUp, RemovesTheTemporaryFileWhereverItsFolderWasMoved) {
  TempFolder temp;
  temp.folder("before");
  auto created = TempFile::create_in(temp / "before");
  ASSERT_TRUE(created.ok()) << created.error();
  std::optional<TempFile> file(std::move(*created));
  const std::string name = file->path().filename().string();
  // The folder is renamed during the write, and a new folder takes its name
  // with a file of the same name in it.
  fs::rename(temp / "before", temp / "after");
  temp.write("before/" + name, "not the temporary file");

  file.reset();  // the write failed
  EXPECT_TRUE(temp.names("after").empty());
  EXPECT_EQ(temp.read("before/" + name), "not the temporary file");
}

}  // namespace
}  // namespace fernleaf
