#include <gtest/gtest.h>

#include <string>

#include "host/stored_workspaces.hpp"

namespace fernleaf {
namespace {

constexpr const char* kNoVariant = "data did not match any variant of untagged enum StoredWorkspaces";

std::string nested(size_t depth, const std::string& inside = "") {
  return std::string(depth, '[') + inside + std::string(depth, ']');
}

TEST(StoredWorkspacesTest, TellsTextThatIsNotJsonFromJsonOfTheWrongShape) {
  struct Case {
    std::string text;
    bool is_json;
    const char* error;  // fragment of the message; null when the text decodes
  };
  const Case cases[] = {
      {R"({"active":"","folders":[{"path":"/a","na)", false, "line 1, column 41"},
      {"", false, "line 1, column 1"},
      {"{\"active\":\"\xff\",\"folders\":[]}", false, "line 1, column"},
      {R"({"active":"","folders":[]} {})", false, "line 1, column"},
      {"{\n\"active\": \"\",\n\"folders\": [,]}", false, "line 3, column"},
      {std::string(100000, '['), false, "line 1, column"},
      // Unread parts may nest as deeply as they like: nothing is built from them.
      {R"({"active":"","folders":[],"deep":)" + nested(100000) + "}", true, nullptr},
      {nested(100000), true, kNoVariant},
      {nested(100000, R"("/a",[])"), true, kNoVariant},
      {R"({"active":"","folders":[],"folders":[]})", true, kNoVariant},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    const auto decoded = decode_registry(c.text);
    EXPECT_EQ(decoded.is_json, c.is_json);
    if (c.error == nullptr) {
      EXPECT_TRUE(decoded.registry.ok()) << decoded.registry.error();
    } else {
      ASSERT_FALSE(decoded.registry.ok());
      EXPECT_NE(decoded.registry.error().find(c.error), std::string::npos) << decoded.registry.error();
    }
  }
}

// A million entries once took minutes (each closing brace rescanned the whole
// array); reading must stay linear. Speed itself is measured in
// bench/registry_read; this pins the result on a list that size.
TEST(StoredWorkspacesTest, AMillionEntriesAreReadInOrderWithDuplicatesKept) {
  constexpr size_t kEntries = 1'000'000;
  std::string text = R"({"active":"/0","folders":[)";
  text.reserve(kEntries * 28);
  for (size_t i = 0; i < kEntries; ++i) {
    if (i > 0) text += ',';
    const std::string n = std::to_string(i % 1000);
    text += i % 2 == 0 ? R"({"path":"/)" + n + R"(","name":")" + n + R"("})" : R"(["/)" + n + R"(",")" + n + R"("])";
  }
  text += "]}";
  const auto decoded = decode_registry(text);
  ASSERT_TRUE(decoded.registry.ok()) << decoded.registry.error();
  const auto& folders = decoded.registry->folders;
  ASSERT_EQ(folders.size(), kEntries);
  EXPECT_EQ(folders[1], (Folder{"/1", "1"}));
  EXPECT_EQ(folders[1000], (Folder{"/0", "0"}));
  EXPECT_EQ(folders.back(), (Folder{"/999", "999"}));
}

}  // namespace
}  // namespace fernleaf
