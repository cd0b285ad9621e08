/*
 * `keep` writes a draft file and then its JSON description into `folder_`. `list` pairs each
 * plainly named ".md" file with its description and skips any pair that cannot be read or parsed,
 * then sorts by saved time and id. `forget` removes both files. A draft's id is its file name, and
 * `plain_draft_name` limits which names `forget` accepts.
 */
#include "host/recovered_drafts.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <system_error>

#include "files/bounded_read.hpp"
#include "files/limits.hpp"
#include "support/ascii_fold.hpp"
#include "support/os_error.hpp"
#include "support/path_text.hpp"
#include "support/temp_file.hpp"
#include "support/user_folders.hpp"
#include "support/utc_stamp.hpp"

namespace fernleaf {
namespace {

namespace fs = std::filesystem;

// A description's name is its draft's name plus this ending: "a.md" is described by "a.md.json".
constexpr std::string_view kDescription = ".json";

uint64_t now_milliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The note's own name without its ending, kept to characters any file system takes.
std::string stem_of(const std::string& path) {
  // With no slash, `npos + 1` wraps to 0 and the whole path is the name.
  std::string name = path.substr(path.find_last_of('/') + 1);
  // Endings are matched ignoring ASCII case, and the name must be longer than the ending:
  // "Plan.MD" becomes "Plan", while ".md" stays as it is and later becomes "Untitled.md".
  for (const std::string_view ending : {".markdown", ".md"}) {
    if (name.size() > ending.size() && equals_ascii_folded(std::string_view(name).substr(name.size() - ending.size()), ending)) {
      name.resize(name.size() - ending.size());
      break;
    }
  }
  for (char& c : name) {
    // Control characters, backslashes and colons become underscores: "a:b" becomes "a_b".
    if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == ':') c = '_';
  }
  // An empty name or one starting with a dot gets "Untitled" in front, so a draft is never a
  // hidden file.
  if (name.empty() || name[0] == '.') name = "Untitled" + name;
  return name.substr(0, 120);
}

// A kept draft's file name: what the list gave, nothing that reaches elsewhere.
bool plain_draft_name(const std::string& id) {
  // The ending is matched with case: "x.md" passes; ".md", "a/b.md" and "x.MD" do not.
  return !id.empty() && id[0] != '.' && id.find('/') == std::string::npos && id.size() > 3 &&
         id.compare(id.size() - 3, 3, ".md") == 0;
}

Result<std::string> read_whole(const fs::path& file, uint64_t limit) {
  std::string bytes;
  // A size above `limit` means the file is too large; otherwise `bytes` is trimmed to the size
  // reported.
  const size_t size = FERNLEAF_TRY_VALUE(files::read_bounded(file, limit, bytes));
  if (size > limit) return fail(ErrorCode::TooLarge, "This draft is too large to show.");
  bytes.resize(size);
  return bytes;
}

}  // namespace

Result<RecoveredDrafts> kept_drafts() {
  return RecoveredDrafts(FERNLEAF_TRY_VALUE(user_data_dir()) / "recovered");
}

nlohmann::ordered_json to_json(const RecoveredDraft& draft) {
  return {{"id", draft.id},           {"folder", draft.folder},   {"path", draft.path},
          {"saved", draft.saved},     {"content", draft.content}, {"file", draft.file}};
}

Result<std::string> RecoveredDrafts::keep(const std::string& notes_folder, const std::string& path,
                                          const std::string& content) {
  // A draft is a note's text: no larger than a note may be.
  if (content.size() > files::kNoteLimit) return fail("This note exceeds the 20 MiB limit.");
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) return lead_in("Could not keep your draft: ", os_failure(error.value()));
  const uint64_t saved = now_milliseconds();
  // The stem plus the UTC stamp of the saved time in whole seconds.
  const std::string base = stem_of(path) + "-" + utc_stamp(static_cast<std::time_t>(saved / 1000));
  std::string id = base + ".md";
  // Counts up from 2 ("base-2.md", "base-3.md", ...) until neither the draft name nor its
  // description name is taken.
  for (int n = 2; fs::exists(folder_ / id, error) || fs::exists(folder_ / (id + std::string(kDescription)), error); ++n) {
    id = base + "-" + std::to_string(n) + ".md";
  }
  const nlohmann::ordered_json description = {{"folder", notes_folder}, {"path", path}, {"saved", saved}};
  // The draft first: a description never points at nothing.
  if (auto written = write_file_atomically(folder_ / id, content); !written) {
    return lead_in("Could not keep your draft: ", written.failure());
  }
  // If this write fails, the draft file stays behind without a description, and `list` skips it.
  if (auto written = write_file_atomically(folder_ / (id + std::string(kDescription)), description.dump()); !written) {
    return lead_in("Could not keep your draft: ", written.failure());
  }
  return path_text(folder_ / id);
}

Result<std::vector<RecoveredDraft>> RecoveredDrafts::list() const {
  std::vector<RecoveredDraft> drafts;
  std::error_code error;
  // A missing folder means no drafts, not a failure.
  if (!fs::exists(folder_, error)) return drafts;
  for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Description files end in ".json" and are skipped here by `plain_draft_name`.
    if (!plain_draft_name(name) || !it->is_regular_file(error)) continue;
    // Descriptions are read up to 64 KiB.
    auto description = read_whole(folder_ / (name + std::string(kDescription)), 64 * 1024);
    auto content = read_whole(it->path(), files::kNoteLimit);
    if (!description || !content) continue;
    // Malformed JSON gives a discarded value, which fails the `is_object` check below and is
    // skipped.
    const auto parsed = nlohmann::json::parse(*description, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object() || !parsed.value("folder", nlohmann::json()).is_string() ||
        !parsed.value("path", nlohmann::json()).is_string() || !parsed.value("saved", nlohmann::json()).is_number_unsigned()) {
      continue;
    }
    drafts.push_back({name, parsed["folder"].get<std::string>(), parsed["path"].get<std::string>(),
                      parsed["saved"].get<uint64_t>(), std::move(*content), path_text(it->path())});
  }
  // An error while iterating discards the drafts gathered so far.
  if (error) return lead_in("Could not read your kept drafts: ", os_failure(error.value()));
  // Oldest first; drafts kept in the same millisecond are ordered by id.
  std::sort(drafts.begin(), drafts.end(), [](const auto& a, const auto& b) { return a.saved < b.saved || (a.saved == b.saved && a.id < b.id); });
  return drafts;
}

Result<void> RecoveredDrafts::forget(const std::string& id) {
  if (!plain_draft_name(id)) return fail("This is not a kept draft.");
  std::error_code error;
  // Removing a name that is not there is no error, so forgetting the same draft twice succeeds.
  fs::remove(folder_ / id, error);
  if (error) return lead_in("Could not delete the kept draft: ", os_failure(error.value()));
  // If this fails, the draft file is already gone.
  fs::remove(folder_ / (id + std::string(kDescription)), error);
  if (error) return lead_in("Could not delete the kept draft: ", os_failure(error.value()));
  return {};
}

}  // namespace fernleaf
