#include "support/temp_journal.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

#include "support/user_folders.hpp"

namespace fernleaf {
namespace {

constexpr std::string_view kEntryPrefix = "entry-";
// An entry holds a path and two numbers; anything longer is not ours.
constexpr size_t kEntryLimit = 64 * 1024;

struct Journaled {
  sys::FileIdentity identity;
  std::filesystem::path file;
};

// "<device> <inode> <birth seconds> <birth nanoseconds>\n<path>"; the path is
// raw bytes up to the end.
std::string entry_text(const std::filesystem::path& file, const sys::FileIdentity& identity) {
  return std::to_string(identity.device) + " " + std::to_string(identity.inode) + " " +
         std::to_string(identity.born_seconds) + " " + std::to_string(identity.born_nanoseconds) + "\n" +
         file.native();
}

// Reads one number and the separator after it.
template <class Number>
bool take_number(const char*& at, const char* end, char separator, Number& out) {
  auto [after, error] = std::from_chars(at, end, out);
  if (error != std::errc() || after == end || *after != separator) return false;
  at = after + 1;
  return true;
}

std::optional<Journaled> parse_entry(std::string_view text) {
  Journaled out;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  if (!take_number(at, end, ' ', out.identity.device) || !take_number(at, end, ' ', out.identity.inode) ||
      !take_number(at, end, ' ', out.identity.born_seconds) ||
      !take_number(at, end, '\n', out.identity.born_nanoseconds))
    return std::nullopt;
  out.file = std::string(at, end);
  if (!out.file.is_absolute()) return std::nullopt;
  return out;
}

// ".tmp" and six letters or digits: the only names a journaled file can have.
bool temporary_name(std::string_view name) {
  if (name.size() != 10 || name.substr(0, 4) != ".tmp") return false;
  for (char c : name.substr(4))
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

Result<Fd> journal_folder_fd(bool create) {
  const std::filesystem::path folder = temp_journal_folder();
  if (folder.empty()) return fail("no state folder");
  if (create) FERNLEAF_TRY(sys::make_folders(folder, 0700));
  return sys::open(folder, O_RDONLY | O_DIRECTORY);
}

std::string read_entry(const Fd& entry) {
  std::string text(kEntryLimit + 1, '\0');
  size_t total = 0;
  while (total < text.size()) {
    auto n = sys::pread(entry, text.data() + total, text.size() - total, static_cast<off_t>(total));
    if (!n || *n == 0) break;
    total += *n;
  }
  text.resize(total);
  return text;
}

// Removes the journaled file when it is still the one that was created.
bool remove_if_unchanged(const Journaled& journaled) {
  const std::string name = journaled.file.filename().native();
  if (!temporary_name(name)) return false;
  auto folder = sys::open(journaled.file.parent_path(), O_PATH | O_DIRECTORY);
  if (!folder) return false;
  auto now = sys::identity_at(*folder, name);
  if (!now || !now->regular || !now->same_file_as(journaled.identity)) return false;
  return sys::unlink_at(*folder, name).ok();
}

}  // namespace

std::filesystem::path temp_journal_folder() {
  auto state = user_state_dir();
  if (!state) return {};
  return *state / "temp-files";
}

TempJournalEntry TempJournalEntry::begin() {
  static std::atomic<uint64_t> counter{0};
  // A leftover entry of an earlier process with the same id must not block this one.
  static const uint64_t run = std::random_device{}();
  TempJournalEntry out;
  auto folder = journal_folder_fd(true);
  if (!folder) return out;
  std::string name = std::string(kEntryPrefix) + std::to_string(::getpid()) + "-" + std::to_string(run) + "-" +
                     std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
  auto entry = sys::open_at(*folder, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (!entry) return out;
  // Held until the entry ends; a process that dies lets go of it, which is
  // how the next start tells a leftover from a write still in progress.
  if (!sys::lock_exclusive_now(*entry)) {
    (void)sys::unlink_at(*folder, name);
    return out;
  }
  out.folder_ = std::move(*folder);
  out.entry_ = std::move(*entry);
  out.name_ = std::move(name);
  return out;
}

TempJournalEntry& TempJournalEntry::operator=(TempJournalEntry&& other) noexcept {
  if (this != &other) {
    end();
    folder_ = std::move(other.folder_);
    entry_ = std::move(other.entry_);
    name_ = std::move(other.name_);
  }
  return *this;
}

void TempJournalEntry::record(const std::filesystem::path& file, const sys::FileIdentity& identity) {
  if (!entry_.valid()) return;
  // Not flushed to the device: the journal is for a killed process, whose
  // written pages survive it. After a power cut the worst case is a leftover.
  const std::string text = entry_text(file, identity);
  if (sys::pwrite_all(entry_, text, 0)) (void)sys::truncate(entry_, static_cast<off_t>(text.size()));
}

void TempJournalEntry::end() {
  if (!entry_.valid()) return;
  // Removed before the lock goes, so a start-up clean-up never sees it free.
  (void)sys::unlink_at(folder_, name_);
  entry_.reset();
  folder_.reset();
  name_.clear();
}

size_t remove_leftover_temp_files() {
  auto folder = journal_folder_fd(false);
  if (!folder) return 0;
  auto names = sys::folder_names(*folder);
  if (!names) return 0;
  size_t removed = 0;
  for (const std::string& name : *names) {
    if (std::string_view(name).substr(0, kEntryPrefix.size()) != kEntryPrefix) continue;
    auto entry = sys::open_at(*folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (!entry) continue;
    // Still locked: a running process is writing that file right now.
    if (!sys::lock_exclusive_now(*entry)) continue;
    if (auto journaled = parse_entry(read_entry(*entry)); journaled && remove_if_unchanged(*journaled))
      ++removed;
    (void)sys::unlink_at(*folder, name);
  }
  return removed;
}

}  // namespace fernleaf
