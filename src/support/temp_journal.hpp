#pragma once
// A journal of the temporary files being written right now, kept in the
// user's state folder ("temp-files" there), so that the leftovers of a run
// that was killed mid-write can be removed at the next start, and nothing
// else. Each temporary file has one entry: a small file holding the
// temporary file's path and identity (device, inode, birth time), locked
// (flock) by the process writing it for as long as the write lasts, and
// removed when it ends.

#include <cstddef>
#include <filesystem>
#include <string>

#include "support/fd.hpp"
#include "support/system_calls.hpp"

namespace fernleaf {

// The folder that holds the entries; none when the state folder is unknown.
std::filesystem::path temp_journal_folder();

class TempJournalEntry {
 public:
  // A new, locked, still empty entry. It is inactive (records nothing) when
  // the journal cannot be written: the file write goes on without it.
  static TempJournalEntry begin();

  TempJournalEntry() = default;
  TempJournalEntry(TempJournalEntry&&) noexcept = default;
  TempJournalEntry& operator=(TempJournalEntry&&) noexcept;
  ~TempJournalEntry() { end(); }

  // Records that `file`, with this identity, is the temporary file in progress.
  void record(const std::filesystem::path& file, const sys::FileIdentity& identity);
  // Removes the entry: the write is over, one way or the other.
  void end();

 private:
  Fd folder_;
  Fd entry_;
  std::string name_;
};

// Removes every temporary file that a journal entry names when the entry is
// no longer held by a running process and the file is still the very file
// that was journaled (same identity, still a regular file with a temporary
// name); then removes those entries. Returns how many files it
// removed. Call it once at start-up, off the main thread.
size_t remove_leftover_temp_files();

}  // namespace fernleaf
