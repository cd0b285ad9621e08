#include "files/listing_json.hpp"

#include <gtest/gtest.h>

#include <string>

#include "temp_folder.hpp"

namespace fernleaf::files {
namespace {

// The text written straight from the walk must be the text of the records'
// JSON tree, byte for byte, whatever the names and lines hold.
TEST(ListingJson, IsTheTextOfTheRecords) {
  TempFolder root;
  std::string controls;
  for (char c = 1; c < 0x20; ++c)
    if (c != '\n' && c != '\r') controls.push_back(c);
  const std::string hostile[] = {
      "quote \" and backslash \\",
      "tab\tand newline\nin a name",
      controls,
      "DEL \x7F stays",
      "caf\u00E9 \u2028 \u2029 \U0001F642 \uFFFD",
      "<script>alert(1)</script>",
  };
  int number = 0;
  for (const std::string& text : hostile) {
    root.write(text + ".md", "plan: " + text + "\n");
    root.write("f" + std::to_string(number++) + "/" + text + " plan.md", "x");
  }
  root.write("bad\xFF.md", "plan");  // a warning
  // A conflict copy and its original, with a name that needs escaping.
  root.write("Plan \"q\".md", "plan");
  root.write("Plan \"q\" (Jane's conflicted copy 2024-01-05 (1)).md", "plan");
  const auto walk = WalkSnapshot::take(root.path());
  EXPECT_NE(listing_json(select_files(walk, root.path(), ""))
                .find(R"("conflict_of":"Plan \"q\".md","conflict_date":"2024-01-05"})"),
            std::string::npos);
  for (const char* query : {"", "plan", "nothing"}) {
    SCOPED_TRACE(query);
    const Selection selection = select_files(walk, root.path(), query);
    EXPECT_EQ(listing_json(selection),
              to_json(records(selection))
                  .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  }
}

}  // namespace
}  // namespace fernleaf::files
