#include "host/workspace_listing.hpp"

#include <memory>

#include "files/listing_json.hpp"
#include "host/memory_release.hpp"

namespace fernleaf {
namespace {

struct ListingJob {
  std::filesystem::path root;
  std::shared_ptr<files::ListingCache> listings;
  files::ListingCache::Seen seen;
};

}  // namespace

Result<files::Selection> list_in_workspace(AppState& state, const std::string& folder,
                                           const std::string& query) {
  auto job = state.with_lock([&](std::optional<Workspace>& workspace) -> Result<ListingJob> {
    auto active = active_workspace(workspace, folder);
    if (!active) return active.failure();
    Workspace& taken = **active;
    // The watcher first, the count second: see ListingCache::Seen.
    const bool settled = taken.watcher->caught_up();
    return ListingJob{taken.root, taken.listings, taken.listings->seen(settled)};
  });
  if (!job) return job.failure();

  auto listing = job->listings->list(job->root, query, job->seen);

  auto still = state.with_lock([&](std::optional<Workspace>& workspace) -> Result<bool> {
    auto active = active_workspace(workspace, folder);
    if (!active) return active.failure();
    return true;
  });
  if (!still) return still.failure();
  return listing;
}

CommandReply list_notes_reply(AppState& state, const std::string& folder, const std::string& query) {
  std::string text;
  {
    auto listing = list_in_workspace(state, folder, query);
    if (!listing) return listing.failure();
    text = files::listing_json(*listing);
  }
  return_free_memory();
  return ReplyJson::written(std::move(text));
}

}  // namespace fernleaf
