// list_notes as the backend runs it: the guard, the kept walk of the active
// folder and the watcher that tells it of changes, compared with fresh walks.

#include "host/workspace_listing.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "fake_app_handle.hpp"
#include "files/listing.hpp"
#include "files/revision.hpp"
#include "host/dispatcher.hpp"
#include "host/registry.hpp"
#include "shell/watch/inotify_watch_port.hpp"
#include "temp_folder.hpp"
#include "test_backend.hpp"

namespace fernleaf {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string describe(const Result<files::Listing>& listing) {
  if (!listing.ok()) return "error: " + listing.error();
  std::string out;
  for (const auto& entry : listing->entries) {
    out += entry.path + " | " + entry.name + " | " + std::to_string(entry.modified) + " | " +
           entry.snippet.value_or("(none)") + "\n";
  }
  for (const auto& warning : listing->warnings) out += "warning: " + warning + "\n";
  return out;
}

std::string describe(const Result<files::Selection>& selection) {
  if (!selection.ok()) return "error: " + selection.error();
  return describe(files::records(*selection));
}

// A watch that the test drives: notices are delivered by hand, and whether it
// has caught up is the test's to say.
class ScriptedWatches : public FolderWatchPort {
 public:
  class Watch : public FolderWatch {
   public:
    explicit Watch(ScriptedWatches& owner) : owner_(owner) {}
    Result<void> watch_recursive(const fs::path&) override { return {}; }
    bool caught_up() const override { return owner_.caught_up; }

   private:
    ScriptedWatches& owner_;
  };

  Result<std::unique_ptr<FolderWatch>> create(WatchHandler handler) override {
    this->handler = std::move(handler);
    return std::unique_ptr<FolderWatch>(std::make_unique<Watch>(*this));
  }

  std::atomic<bool> caught_up{true};
  WatchHandler handler;
};

template <class Watches>
class ListingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    notes = temp.folder("notes");
    temp.write("notes/Projects/Plan.md", "# Plan\nthe plan for Q3\n");
    temp.write("notes/Ideas.md", "no match\r\n  another plan  \r\n");
    temp.write("notes/a.md", "a");
    temp.write("notes/Scan.PDF", "%PDF");
    ASSERT_TRUE(registry.activate(notes.string()).ok());
    count_walks();
  }

  // Counts the fresh walks the kept listing takes from now on.
  void count_walks() {
    auto hooked = state.with_lock([&](std::optional<Workspace>& workspace) -> Result<bool> {
      workspace->listings->before_each_walk([this] { ++walks; });
      return true;
    });
    ASSERT_TRUE(hooked.ok());
  }

  Result<files::Selection> cached(const std::string& query) {
    return list_in_workspace(state, notes.string(), query);
  }

  // The page's reply to a listing, given the generation it holds (empty: none).
  nlohmann::json reply(const std::string& query, const std::string& since) {
    auto answer = list_notes_reply(state, notes.string(), query, since);
    EXPECT_TRUE(answer.ok());
    return nlohmann::json::parse(answer.ok() ? answer.value().dump() : "null");
  }

  // The cached answer equals a fresh walk, for a listing and for a search.
  void expect_same_as_fresh() {
    for (const char* query : {"", "plan"}) {
      SCOPED_TRACE(std::string("query '") + query + "'");
      EXPECT_EQ(describe(cached(query)), describe(files::list(notes, query)));
    }
  }

  TempFolder temp;
  TempFolder outside;  // on the same file system, outside the notes folder
  FakeAppHandle app{temp / "config"};
  AppState state;
  Watches watches;
  Registry registry{app, state, watches};
  fs::path notes;
  std::atomic<int> walks{0};
};

using WithInotify = ListingFixture<InotifyWatchPort>;
using WithScriptedWatch = ListingFixture<ScriptedWatches>;

// Waits until the real watcher has handed every queued change to its handler.
bool caught_up(AppState& state) {
  for (int i = 0; i < 500; ++i) {
    auto settled = state.with_lock([](std::optional<Workspace>& workspace) -> Result<bool> {
      return workspace->watcher->caught_up();
    });
    if (settled.ok() && *settled) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

void set_time(const fs::path& file, time_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST_F(WithInotify, TheKeptWalkAnswersLikeAFreshWalkAfterEveryKindOfChange) {
  const fs::path out = outside.path();
  outside.write("incoming.md", "a plan from elsewhere");
  outside.write("folder/in/note.md", "plan");
  const struct {
    const char* change;
    std::function<void()> apply;
  } changes[] = {
      {"create a note", [&] { temp.write("notes/new.md", "plan"); }},
      {"create a note in new folders", [&] { temp.write("notes/x/y/z.md", "plan"); }},
      {"create an asset", [&] { temp.write("notes/x/Photo.JPG", "jpeg"); }},
      {"create a file that is not listed", [&] { temp.write("notes/x/list.txt", "plan"); }},
      {"rewrite a note", [&] { temp.write("notes/a.md", "now a plan"); }},
      {"change only the time", [&] { set_time(notes / "a.md", 1600000000); }},
      {"rename a note", [&] { fs::rename(notes / "a.md", notes / "b.md"); }},
      {"rename a note's case", [&] { fs::rename(notes / "b.md", notes / "B.md"); }},
      {"delete a note", [&] { fs::remove(notes / "new.md"); }},
      {"move a note out", [&] { fs::rename(notes / "B.md", out / "B.md"); }},
      {"move a note in", [&] { fs::rename(out / "incoming.md", notes / "incoming.md"); }},
      {"move a folder in", [&] { fs::rename(out / "folder", notes / "folder"); }},
      {"rename a folder", [&] { fs::rename(notes / "Projects", notes / "Plans"); }},
      {"move a folder out", [&] { fs::rename(notes / "x", out / "x"); }},
      {"write in a folder that moved in", [&] { temp.write("notes/folder/in/later.md", "plan"); }},
      {"delete a folder", [&] { fs::remove_all(notes / "folder"); }},
  };
  // A watcher still taking in its start is doubt, which walks afresh.
  ASSERT_TRUE(caught_up(state));
  expect_same_as_fresh();
  for (const auto& c : changes) {
    SCOPED_TRACE(c.change);
    // Nothing changed since the last answer: it comes from the kept walk.
    const int before = walks;
    expect_same_as_fresh();
    EXPECT_EQ(walks, before);

    c.apply();
    expect_same_as_fresh();  // at once, whether or not the watcher has spoken yet
    ASSERT_TRUE(caught_up(state));
    expect_same_as_fresh();
  }
}

// The tree's folders come from the walk that answered the listing, so asking
// for both costs one walk; an empty folder another program made shows too.
TEST_F(WithInotify, TheFoldersComeFromTheListingsOwnWalk) {
  const auto folders = [&] {
    auto found = folders_in_workspace(state, notes.string());
    EXPECT_TRUE(found) << found.error();
    return found ? std::set<std::string>(found->begin(), found->end()) : std::set<std::string>{};
  };
  // A watcher still taking in its start is doubt, which walks afresh.
  ASSERT_TRUE(caught_up(state));
  ASSERT_TRUE(cached(""));
  const int listed = walks;
  EXPECT_EQ(folders(), std::set<std::string>{"Projects"});
  EXPECT_EQ(walks, listed);

  fs::create_directories(notes / "Empty/Inner");
  fs::create_directories(notes / ".git/objects");  // a folder a listing skips
  ASSERT_TRUE(caught_up(state));
  EXPECT_EQ(folders(), (std::set<std::string>{"Projects", "Empty", "Empty/Inner"}));
  EXPECT_EQ(walks, listed + 1);
  ASSERT_TRUE(cached(""));
  EXPECT_EQ(walks, listed + 1);
}

TEST_F(WithScriptedWatch, AnyDoubtMeansAFreshWalk) {
  const auto notice = [&](WatchNotice n) { watches.handler(n); };
  const struct {
    const char* step;
    std::function<void()> apply;
    bool walks;
  } steps[] = {
      {"first listing", [] {}, true},
      {"nothing happened", [] {}, false},
      {"a change notice", [&] { notice(ChangeNotice{ChangeKind::Create, {notes / "n.md"}}); }, true},
      {"an access notice", [&] { notice(ChangeNotice{ChangeKind::Access, {notes / "a.md"}}); }, false},
      {"the watcher has not caught up", [&] { watches.caught_up = false; }, true},
      {"and still has not", [] {}, true},
      {"it has caught up", [&] { watches.caught_up = true; }, false},
      {"a rescan mark", [&] { notice(ChangeNotice{ChangeKind::Other, {}, true}); }, true},
      {"the folder replaced by another of the same name",
       [&] {
         fs::rename(notes, outside / "old");
         temp.write("notes/other.md", "plan");
       },
       true},
      // A change through a link outside the folder reaches no watcher of it.
      {"a note gets a second hard link",
       [&] {
         fs::create_hard_link(notes / "other.md", outside / "link.md");
         notice(ChangeNotice{ChangeKind::Modify, {notes / "other.md"}});
       },
       true},
      {"so that walk is not kept", [] {}, true},
      {"the link gone",
       [&] {
         fs::remove(outside / "link.md");
         notice(ChangeNotice{ChangeKind::Modify, {notes / "other.md"}});
       },
       true},
      {"kept again", [] {}, false},
      {"a watch error", [&] { notice(WatchError{"Could not watch: no space (os error 28)"}); }, true},
      {"from then on nothing is kept", [] {}, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.apply();
    const int before = walks;
    EXPECT_EQ(describe(cached("")), describe(files::list(notes, "")));
    EXPECT_EQ(walks - before, s.walks ? 1 : 0);
  }
}

// The interface asks for both at once when a search is typed.
TEST_F(WithScriptedWatch, ASearchAndAListingShareOneWalk) {
  const int before = walks;
  auto search = std::async(std::launch::async, [&] { return describe(cached("PLAN")); });
  auto listing = std::async(std::launch::async, [&] { return describe(cached("")); });
  EXPECT_EQ(search.get(), describe(files::list(notes, "PLAN")));
  EXPECT_EQ(listing.get(), describe(files::list(notes, "")));
  EXPECT_EQ(walks - before, 1);
}

// A relist that finds what the page holds (its generation passed back) is
// answered without the entries; one that finds anything else is sent whole.
TEST_F(WithScriptedWatch, AnUnchangedListingIsNotSentAgain) {
  for (const char* query : {"", "plan"}) {
    SCOPED_TRACE(std::string("query '") + query + "'");
    const auto first = reply(query, "");
    ASSERT_TRUE(first.contains("entries"));
    const std::string generation = first["generation"];
    EXPECT_EQ(reply(query, generation), (nlohmann::json{{"unchanged", true}, {"generation", generation}}));
    // Another query's listing, or a stale generation, is sent whole.
    EXPECT_TRUE(reply(std::string(query) + "x", generation).contains("entries"));
    EXPECT_TRUE(reply(query, "0000000000000000").contains("entries"));

    temp.write(std::string("notes/new ") + query + ".md", "plan");
    watches.handler(ChangeNotice{ChangeKind::Create, {notes / "new.md"}});
    const auto changed = reply(query, generation);
    ASSERT_TRUE(changed.contains("entries"));
    EXPECT_EQ(changed["entries"].size(), first["entries"].size() + 1);
    EXPECT_NE(changed["generation"], generation);
  }
}

// The kept walk answers as long as the watcher tells of no change, and what
// was answered from it is not selected and written again to be found
// unchanged: a text changed without a notice goes unseen until one comes.
TEST_F(WithScriptedWatch, AnUnchangedRelistOfTheKeptWalkIsNotSearchedAgain) {
  for (const char* query : {"", "plan"}) {
    SCOPED_TRACE(std::string("query '") + query + "'");
    const std::string generation = reply(query, "")["generation"];
    temp.write("notes/a.md", std::string("a plan, written under the watcher's nose ") + query);
    EXPECT_EQ(reply(query, generation), (nlohmann::json{{"unchanged", true}, {"generation", generation}}));

    watches.handler(ChangeNotice{ChangeKind::Modify, {notes / "a.md"}});
    if (*query != '\0') {
      EXPECT_TRUE(reply(query, generation).contains("entries"));
    }
  }
}

// The walk and the text made while the page draws its first frame answer its
// first listing just as a fresh one would; after a change they are not used.
TEST_F(WithScriptedWatch, APreparedListingAnswersTheFirstRequestUnlessTheFolderChanged) {
  prepare_listing(state, notes.string());
  temp.write("notes/new.md", "plan");
  watches.handler(ChangeNotice{ChangeKind::Create, {notes / "new.md"}});
  EXPECT_EQ(reply("", "")["entries"].size(), 5u);

  temp.write("notes/newer.md", "plan");
  watches.handler(ChangeNotice{ChangeKind::Create, {notes / "newer.md"}});
  const int before = walks;
  prepare_listing(state, notes.string());
  const auto first = reply("", "");
  EXPECT_EQ(first["entries"].size(), 6u);
  EXPECT_EQ(reply("", ""), first);  // written afresh from the same walk
  EXPECT_EQ(walks - before, 1);
}

TEST_F(WithScriptedWatch, AListingForAFolderThatStoppedBeingActiveFails) {
  const fs::path other = temp.folder("other");
  std::atomic<bool> switched = false;
  auto hooked = state.with_lock([&](std::optional<Workspace>& workspace) -> Result<bool> {
    // The switch happens while the walk is under way.
    workspace->listings->before_each_walk([&] { switched = registry.activate(other.string()).ok(); });
    return true;
  });
  ASSERT_TRUE(hooked.ok());
  EXPECT_EQ(describe(cached("")), "error: The active notes folder changed. Try again.");
  EXPECT_TRUE(switched);
}

class ListingLockTest : public ::testing::Test, protected TestBackend<> {};

// The state lock is held only around the walk, never for it.
TEST_F(ListingLockTest, ASaveDoesNotWaitBehindAListing) {
  const fs::path notes = temp.folder("notes");
  temp.write("notes/a.md", "old");
  ASSERT_TRUE(registry.activate(notes.string()).ok());

  std::promise<void> walking;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> first = true;
  auto hooked = state.with_lock([&](std::optional<Workspace>& workspace) -> Result<bool> {
    workspace->listings->before_each_walk([&, released] {
      if (!first.exchange(false)) return;
      walking.set_value();
      released.wait();
    });
    return true;
  });
  ASSERT_TRUE(hooked.ok());

  const auto call = [&](const std::string& name, const nlohmann::json& args) {
    auto reply = std::make_shared<std::promise<std::string>>();
    auto future = reply->get_future();
    EXPECT_TRUE(dispatcher.dispatch(name, args, [reply](CommandReply result) {
      reply->set_value(result.ok() ? result->dump() : "error: " + result.error());
    }));
    return future;
  };
  auto listing = call("list_notes", {{"folder", notes.string()}, {"query", ""}});
  ASSERT_EQ(walking.get_future().wait_for(10s), std::future_status::ready);

  auto saved = call("save_note", {{"folder", notes.string()},
                                  {"path", "a.md"},
                                  {"content", "new"},
                                  {"revision", files::revision("old")}});
  ASSERT_EQ(saved.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(listing.wait_for(0s), std::future_status::timeout);
  EXPECT_EQ(saved.get().rfind(R"({"path":"a.md","content":"new","revision":")" + files::revision("new") + "\",\"modified\":", 0),
            0u);
  EXPECT_EQ(temp.read("notes/a.md"), "new");

  release.set_value();
  ASSERT_EQ(listing.wait_for(10s), std::future_status::ready);
  EXPECT_NE(listing.get().find(R"("path":"a.md")"), std::string::npos);
}

}  // namespace
}  // namespace fernleaf
