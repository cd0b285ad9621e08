#include "host/watch_events.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_app_handle.hpp"
#include "temp_folder.hpp"

namespace fernleaf {
namespace {

TEST(WatchEventsTest, TurnsNoticesIntoPageEventsAndTellsTheListingCache) {
  TempFolder temp;
  FakeAppHandle app{temp.path()};
  auto listings = std::make_shared<files::ListingCache>();
  const auto handler = change_handler(app, "/notes", listings);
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

}  // namespace
}  // namespace fernleaf
