#include "host/watch_events.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_app_handle.hpp"
#include "files/saving.hpp"
#include "files/revision.hpp"
#include "host/paced_changes.hpp"
#include "temp_folder.hpp"

namespace fernleaf {
namespace {

TEST(WatchEventsTest, TurnsNoticesIntoPageEventsAndTellsTheListingCache) {
  TempFolder temp;
  FakeAppHandle app{temp.path()};
  auto listings = std::make_shared<files::ListingCache>();
  const auto handler = change_handler(app, "/notes", listings, std::make_shared<OwnWrites>());
  const auto changes = [&] { return listings->seen(true).changes; };

  handler(ChangeNotice{ChangeKind::Access, {"/notes/a.md"}, false});
  EXPECT_EQ(changes(), 0u);  // reading a file changes nothing
  handler(ChangeNotice{ChangeKind::Modify, {"/notes/a.md", "/notes/.hidden.txt"}, false});
  EXPECT_EQ(changes(), 1u);
  handler(ChangeNotice{ChangeKind::Other, {"/notes/b.md"}, true});
  EXPECT_EQ(changes(), 2u);
  handler(WatchError{"Could not watch /notes/x: No space left on device (os error 28)"});
  EXPECT_EQ(changes(), 3u);

  std::vector<std::string> seen;
  for (const auto& [event, payload] : app.events()) seen.push_back(event + " " + payload.dump());
  EXPECT_EQ(seen, (std::vector<std::string>{
                      R"(notes-changed "/notes")",
                      R"(todo-changed {"folder":"/notes","paths":["/notes/a.md","/notes/.hidden.txt"]})",
                      R"(notes-changed "/notes")",
                      R"(todo-changed {"folder":"/notes","paths":[]})",
                      R"x(watch-error "Could not watch /notes/x: No space left on device (os error 28)")x",
                  }));
}

std::vector<std::string> described(FakeAppHandle& app) {
  std::vector<std::string> seen;
  for (const auto& [event, payload] : app.events()) seen.push_back(event + " " + payload.dump());
  return seen;
}

std::string todo_event(const std::vector<std::string>& paths) {
  nlohmann::ordered_json payload;
  payload["folder"] = "/notes";
  payload["paths"] = paths;
  return "todo-changed " + payload.dump();
}

// A page that takes nothing for a while: what waits stays one event of each
// kind, merged, however many notices come.
TEST(WatchEventsTest, WhileThePageTakesNothingNoticesMergeIntoOneWaitingPair) {
  struct Case {
    const char* name;
    int notices;
    bool rescan_among_them;
    bool expect_rescan;
  } cases[] = {
      {"a thousand changes", 1000, false, false},
      {"more paths than the bound", static_cast<int>(PacedChanges::kPathBound) + 2, false, true},
      {"a lost-changes notice among them", 10, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    FakeAppHandle app{temp.path()};
    app.holding_events = true;
    auto listings = std::make_shared<files::ListingCache>();
    auto handler = change_handler(app, "/notes", listings, std::make_shared<OwnWrites>());

    std::vector<std::string> later;
    for (int i = 0; i < c.notices; ++i) {
      const std::string path = "/notes/" + std::to_string(i) + ".md";
      // Each path twice: the waiting event names it once (the first one too,
      // as its second notice came after the first event went).
      for (int twice = 0; twice < 2; ++twice) handler(ChangeNotice{ChangeKind::Modify, {path}, false});
      later.push_back(path);
      if (c.rescan_among_them && i == c.notices / 2) handler(ChangeNotice{ChangeKind::Other, {}, true});
    }
    // The listing cache hears of every notice at once.
    EXPECT_EQ(listings->seen(true).changes, static_cast<uint64_t>(2 * c.notices + (c.rescan_among_them ? 1 : 0)));
    const std::vector<std::string> first{R"(notes-changed "/notes")", todo_event({"/notes/0.md"})};
    EXPECT_EQ(described(app), first);

    // The watch ends before the page takes the first pair: what waited still goes.
    handler = nullptr;
    EXPECT_EQ(app.release_events(), 2u);
    auto expected = first;
    expected.push_back(R"(notes-changed "/notes")");
    expected.push_back(todo_event(c.expect_rescan ? std::vector<std::string>{} : later));
    EXPECT_EQ(described(app), expected);
    // Nothing waits behind those.
    EXPECT_EQ(app.release_events(), 2u);
    EXPECT_EQ(app.release_events(), 0u);
    EXPECT_EQ(described(app).size(), 4u);
  }
}

// A save by this app is known by the file it left: its notices (the
// temporary file's, then the move onto the note) reach the page as nothing,
// and the listing cache still hears of them. An outside write to the same
// note afterwards, or a notice that also names another file, goes through.
TEST(WatchEventsTest, OwnWritesAndTemporaryFilesAreNotEchoedOutsideWritesAre) {
  TempFolder temp;
  FakeAppHandle app{temp.path()};
  const auto root = temp.path();
  const auto note = temp.write("Plan.md", "- [ ] one\n");
  auto listings = std::make_shared<files::ListingCache>();
  auto own = std::make_shared<OwnWrites>();
  const auto handler = change_handler(app, root.string(), listings, own);

  auto saved = files::save(root, "Plan.md", "- [x] one\n", files::revision("- [ ] one\n"));
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_GT(own->wrote(note, saved->revision), 0u);
  const auto temp_file = root / ".tmpAb12Cd";
  handler(ChangeNotice{ChangeKind::Create, {temp_file}, false});
  handler(ChangeNotice{ChangeKind::Modify, {temp_file}, false});
  handler(ChangeNotice{ChangeKind::Other, {temp_file, note}, false});
  handler(ChangeNotice{ChangeKind::Modify, {note}, false});
  EXPECT_EQ(described(app), std::vector<std::string>{});
  EXPECT_EQ(listings->seen(true).changes, 4u);

  // Another program rewrites the note in place, as fast and as long.
  temp.write("Plan.md", "- [ ] One\n");
  handler(ChangeNotice{ChangeKind::Modify, {note}, false});
  const auto other = temp.write("Other.md", "x");
  handler(ChangeNotice{ChangeKind::Other, {temp_file, other}, false});
  nlohmann::ordered_json first, second;
  first["folder"] = second["folder"] = root.string();
  first["paths"] = std::vector<std::string>{note.string()};
  second["paths"] = std::vector<std::string>{other.string()};
  EXPECT_EQ(described(app), (std::vector<std::string>{
                                "notes-changed " + nlohmann::json(root.string()).dump(),
                                "todo-changed " + first.dump(),
                                "notes-changed " + nlohmann::json(root.string()).dump(),
                                "todo-changed " + second.dump(),
                            }));
}

// A sync tool delivers a new version by writing a temporary file of its own,
// block by block, and renaming it over the note: the page hears of the note
// once, when the rename lands, and never of the temporary file.
TEST(WatchEventsTest, ASyncToolsDeliveryIsOneChangeOfTheNote) {
  for (const char* temporary : {".syncthing.Plan.md.tmp", "~syncthing~Plan.md.tmp"}) {
    SCOPED_TRACE(temporary);
    TempFolder temp;
    FakeAppHandle app{temp.path()};
    const auto root = temp.path();
    const auto handler = change_handler(app, root.string(), std::make_shared<files::ListingCache>(),
                                        std::make_shared<OwnWrites>());
    const auto note = root / "Plan.md";
    const auto incoming = root / temporary;
    handler(ChangeNotice{ChangeKind::Create, {incoming}, false});
    for (int block = 0; block < 50; ++block) handler(ChangeNotice{ChangeKind::Modify, {incoming}, false});
    handler(ChangeNotice{ChangeKind::Other, {incoming}, false});
    EXPECT_EQ(described(app), std::vector<std::string>{});

    temp.write("Plan.md", "the other machine's text\n");
    handler(ChangeNotice{ChangeKind::Other, {incoming, note}, false});
    nlohmann::ordered_json changed;
    changed["folder"] = root.string();
    changed["paths"] = std::vector<std::string>{note.string()};
    EXPECT_EQ(described(app), (std::vector<std::string>{
                                  "notes-changed " + nlohmann::json(root.string()).dump(),
                                  "todo-changed " + changed.dump(),
                              }));
  }
}

TEST(WatchEventsTest, WatchFailuresArePacedAndTheLatestWaits) {
  TempFolder temp;
  FakeAppHandle app{temp.path()};
  app.holding_events = true;
  const auto handler = change_handler(app, "/notes", std::make_shared<files::ListingCache>(), std::make_shared<OwnWrites>());
  for (const char* folder : {"a", "b", "c"}) handler(WatchError{std::string("Could not watch /notes/") + folder});
  EXPECT_EQ(app.release_events(), 1u);
  EXPECT_EQ(app.release_events(), 1u);
  EXPECT_EQ(app.release_events(), 0u);
  EXPECT_EQ(described(app), (std::vector<std::string>{R"(watch-error "Could not watch /notes/a")",
                                                       R"(watch-error "Could not watch /notes/c")"}));
}

}  // namespace
}  // namespace fernleaf
