#include "host/workspace_listing.hpp"

#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>

#include "files/listing_json.hpp"
#include "support/memory_release.hpp"

namespace fernleaf {
namespace {

struct ListingJob {
  std::filesystem::path root;
  std::shared_ptr<files::ListingCache> listings;
  files::ListingCache::Seen seen;
};

// Not a defence against anyone: two listings the page could confuse differ
// in their text, and 64 bits make an accidental match negligible.
std::string generation_of(const std::string& query, const std::string& text) {
  const size_t digest = std::hash<std::string_view>{}(text) ^ (std::hash<std::string_view>{}(query) * 0x9E3779B97F4A7C15ull);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016zx", digest);
  return std::string(hex, 16);
}

// `read` of the active folder's listing cache: the lock is held only to take
// the job and, afterwards, to check that the folder is still the active one.
template <class T, class Read>
Result<T> read_listings(AppState& state, const std::string& folder, Read&& read) {
  const ListingJob job = FERNLEAF_TRY_VALUE(state.with_lock([&](std::optional<Workspace>& workspace) -> Result<ListingJob> {
    Workspace& taken = *FERNLEAF_TRY_VALUE(active_workspace(workspace, folder));
    // The watcher first, the count second: see ListingCache::Seen.
    const bool settled = taken.watcher->caught_up();
    return ListingJob{taken.root, taken.listings, taken.listings->seen(settled)};
  }));

  Result<T> answer = read(*job.listings, job.root, job.seen);

  // A folder switched away from meanwhile gets no answer.
  FERNLEAF_TRY(state.with_lock([&](std::optional<Workspace>& workspace) { return active_workspace(workspace, folder); }));
  return answer;
}

// A listing as text (the listing itself is gone once it is text), or
// nothing when the walk that answers is the one `since` was answered from.
struct Listed {
  std::string text;
  std::string generation;
};

Listed listed_from(const std::shared_ptr<const files::WalkSnapshot>& walk, const std::filesystem::path& root,
                   const std::string& query) {
  std::string text = files::listing_json(files::select_files(walk, root, query));
  std::string generation = generation_of(query, text);
  return Listed{std::move(text), std::move(generation)};
}

}  // namespace

Result<files::Selection> list_in_workspace(AppState& state, const std::string& folder,
                                           const std::string& query) {
  return read_listings<files::Selection>(state, folder, [&](files::ListingCache& listings, const auto& root, auto seen) {
    return listings.list(root, query, seen);
  });
}

Result<std::vector<std::string>> folders_in_workspace(AppState& state, const std::string& folder) {
  return read_listings<std::vector<std::string>>(
      state, folder, [](files::ListingCache& listings, const auto& root, auto seen) { return listings.folders(root, seen); });
}

void prepare_listing(AppState& state, const std::string& folder) {
  (void)read_listings<bool>(state, folder, [&](files::ListingCache& listings, const auto& root, auto seen) -> Result<bool> {
    auto walk = FERNLEAF_TRY_VALUE(listings.current_walk(root, seen));
    Listed listed = listed_from(walk, root, "");
    listings.keep_prepared(walk, "", listed.generation, std::move(listed.text));
    return true;
  });
}

CommandReply list_notes_reply(AppState& state, const std::string& folder, const std::string& query,
                              const std::string& since) {
  Listed listed = FERNLEAF_TRY_VALUE(read_listings<Listed>(
      state, folder, [&](files::ListingCache& listings, const auto& root, auto seen) -> Result<Listed> {
        auto walk = FERNLEAF_TRY_VALUE(listings.current_walk(root, seen));
        const std::string known = listings.generation(walk, query);
        if (!since.empty() && known == since) return Listed{"", since};
        if (std::string prepared = listings.take_prepared(walk, query); !prepared.empty())
          return Listed{std::move(prepared), known};
        Listed fresh = listed_from(walk, root, query);
        listings.remember_generation(walk, query, fresh.generation);
        return fresh;
      }));
  std::string& text = listed.text;
  const std::string& generation = listed.generation;
  if (!since.empty() && since == generation) {
    std::string().swap(text);
    return_free_memory();
    return ReplyJson::written("{\"unchanged\":true,\"generation\":\"" + generation + "\"}");
  }
  // The listing's text ends with "}": the generation goes in before it.
  text.pop_back();
  text += ",\"generation\":\"" + generation + "\"}";
  return_free_memory();
  return ReplyJson::written(std::move(text));
}

}  // namespace fernleaf
