#include "support/temp_file.hpp"

#include <fcntl.h>

#include <cerrno>
#include <random>

#include "support/os_error.hpp"
#include "support/path_text.hpp"
#include "support/system_calls.hpp"

namespace fernleaf {
namespace {

constexpr int kNameAttempts = 64;

std::string random_name() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, 61);
  std::string out = ".tmp";
  for (int i = 0; i < 6; ++i) out.push_back(kAlphabet[pick(generator)]);
  return out;
}

Failure at_path(int error_number, const std::filesystem::path& path) {
  return Failure{os_error_text(error_number) + " at path " + quoted_path(path), error_number};
}

// The errors of a file system that has no such rename flag.
bool unsupported(int error_number) {
  return error_number == EINVAL || error_number == ENOSYS || error_number == EOPNOTSUPP;
}

}  // namespace

std::string fresh_temp_name() { return random_name(); }

bool is_temp_file_name(std::string_view name) {
  if (name.size() != 10 || !name.starts_with(".tmp")) return false;
  for (const char c : name.substr(4)) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

Result<TempFile> TempFile::create_in(Fd folder, const std::filesystem::path& folder_path) {
  // The entry exists before the file does, so no moment leaves a file unrecorded.
  TempJournalEntry journal = TempJournalEntry::begin();
  std::string name;
  int last_error = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = random_name();
    auto file = sys::open_at(folder, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (!file) {
      last_error = file.os_error();
      if (last_error != EEXIST) break;
      continue;
    }
    const std::filesystem::path path = folder_path / name;
    auto identity = sys::fstat(*file);
    if (!identity) {
      (void)sys::unlink_at(folder, name);
      return at_path(identity.os_error(), path);
    }
    if (auto lasting = sys::identity(*file)) journal.record(path, *lasting);
    return TempFile(std::move(folder), std::move(*file), std::move(name), path, *identity, std::move(journal));
  }
  return at_path(last_error, folder_path / name);
}

Result<TempFile> TempFile::create_in(const std::filesystem::path& folder) {
  auto opened = sys::open(folder, O_RDONLY | O_DIRECTORY);
  if (!opened) return at_path(opened.os_error(), folder / random_name());
  return create_in(std::move(*opened), folder);
}

TempFile::TempFile(Fd folder, Fd file, std::string name, std::filesystem::path path, const struct stat& identity,
                   TempJournalEntry journal)
    : folder_(std::move(folder)),
      file_(std::move(file)),
      name_(std::move(name)),
      path_(std::move(path)),
      identity_(identity),
      journal_(std::move(journal)) {}

TempFile::TempFile(TempFile&& other) noexcept
    : folder_(std::move(other.folder_)),
      file_(std::move(other.file_)),
      name_(std::move(other.name_)),
      path_(std::move(other.path_)),
      identity_(other.identity_),
      journal_(std::move(other.journal_)),
      settled_(other.settled_) {
  other.settled_ = true;  // the moved-from object owns nothing to remove
}

TempFile::~TempFile() { discard(); }

void TempFile::settle() {
  settled_ = true;
  file_.reset();
  journal_.end();
}

void TempFile::discard() {
  if (settled_) return;
  // By name in the folder it was made in, and only while that name still
  // holds this file: whatever else has taken the name is not ours.
  auto current = sys::stat_at(folder_, name_, sys::Follow::NoLinks);
  if (current && sys::same_file(*current, identity_)) (void)sys::unlink_at(folder_, name_);
  settle();
}

void TempFile::flush_folder() {
  // The new name reaches the device with the folder (fsync(2) of the file
  // does not cover its directory entry). The move itself has happened by
  // now: a folder that cannot be flushed (opened for lookups only, a file
  // system that does not flush folders) does not undo it, so there is no
  // failure to report.
  (void)sys::fsync(folder_);
}

Result<void> TempFile::write_all(std::string_view bytes) {
  auto written = sys::write_all(file_, bytes);
  if (!written) return at_path(written.os_error(), path_);
  return {};
}

Result<void> TempFile::set_mode(mode_t mode) { return sys::chmod(file_, mode); }

Result<void> TempFile::sync() { return sys::fsync(file_); }

Result<void> TempFile::persist(std::string_view target) {
  auto moved = sys::rename_at(folder_, name_, target, sys::Rename::Replace);
  if (!moved) {
    discard();
    return moved;
  }
  settle();
  flush_folder();
  return {};
}

Result<void> TempFile::persist_noclobber(std::string_view target) {
  auto moved = sys::rename_at(folder_, name_, target, sys::Rename::NoReplace);
  if (moved) {
    settle();
    flush_folder();
    return {};
  }
  // Some file systems lack RENAME_NOREPLACE; link(2) also refuses an
  // existing name, so it keeps the same guarantee.
  if (unsupported(moved.os_error())) moved = sys::link_at(folder_, name_, target);
  discard();  // after a link, removes the temporary name; the new name keeps the file
  if (moved) flush_folder();
  return moved;
}

Result<bool> TempFile::replace_if(std::string_view target, const std::function<bool(const struct stat&)>& accept) {
  auto exchanged = sys::rename_at(folder_, name_, target, sys::Rename::Exchange);
  if (!exchanged) {
    if (!unsupported(exchanged.os_error())) return exchanged.failure();
    // No exchange here: the last look and the move are two steps.
    auto current = sys::stat_at(folder_, target, sys::Follow::NoLinks);
    if (!current) return current.failure();
    if (!accept(*current)) return false;
    FERNLEAF_TRY(persist(target));
    return true;
  }
  // The temporary name now holds what the move replaced, whatever happened
  // to the target's name before: this is the file to judge.
  auto displaced = sys::stat_at(folder_, name_, sys::Follow::NoLinks);
  if (!displaced || !accept(*displaced)) {
    auto back = sys::rename_at(folder_, name_, target, sys::Rename::Exchange);
    if (!back) {
      // Neither name can be trusted to hold what it should: remove nothing.
      settle();
      return back.failure();
    }
    return false;  // this file is back under the temporary name; discard removes it
  }
  // From here a crash leaves only the old text under the temporary name, and
  // the next start removes it.
  if (auto old = sys::identity_at(folder_, name_)) journal_.record(path_, *old);
  (void)sys::unlink_at(folder_, name_);
  settle();
  flush_folder();
  return true;
}

Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  const std::string name = target.filename().native();
  auto file = TempFile::create_in(target.parent_path());
  if (!file) return file.failure();
  FERNLEAF_TRY(file->write_all(bytes));
  FERNLEAF_TRY(file->sync());
  auto moved = file->persist(name);
  if (!moved) return lead_in("failed to persist temporary file: ", moved.failure());
  return {};
}

}  // namespace fernleaf
