/*
 * Tests open_named_folder through a fixture that supplies a temporary folder, a registry, a fake
 * app that records events and chooser answers, and shared state. A good folder must be stored and
 * made active under its canonical path, and the page must be told. A bad one must give the same
 * message as the folder chooser, with no event sent and the active folder unchanged.
 */
#include <gtest/gtest.h>

#include "fake_app_handle.hpp"
#include "host/named_folder.hpp"
#include "host/registry_file.hpp"
#include "shell/watch/inotify_watch_port.hpp"
#include "temp_folder.hpp"
#include "test_backend.hpp"

namespace fernleaf {
namespace {

class NamedFolderTest : public ::testing::Test, protected TestRegistry<> {};

TEST_F(NamedFolderTest, AddsActivatesAndTellsThePageByTheCanonicalPath) {
  const auto earlier = temp.folder("earlier");
  const auto notes = temp.folder("notes");
  ASSERT_TRUE(registry.activate(earlier.string()).ok());
  std::filesystem::create_directory_symlink(notes, temp / "link");

  // The path goes through a symbolic link and ends in "/./", so the test only passes if it is
  // resolved to the real notes path.
  auto opened = open_named_folder(registry, app, (temp / "link").string() + "/./");
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(*opened, (Folder{notes.string(), "notes"}));

  auto stored = registry.load_workspaces();
  ASSERT_TRUE(stored.ok() && stored->has_value());
  EXPECT_EQ((*stored)->active, notes.string());
  // The newly opened folder comes first, and the one that was active before stays behind it.
  EXPECT_EQ((*stored)->folders, (std::vector<Folder>{{notes.string(), "notes"}, {earlier.string(), "earlier"}}));
  const auto events = app.events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().first, "workspace-activated");
  EXPECT_EQ(events.back().second, to_json(Folder{notes.string(), "notes"}));
  // The callback always agrees, so this only succeeds if the state now holds notes as its
  // workspace.
  EXPECT_TRUE(in_workspace(state, notes.string(), [](const auto&) -> Result<bool> { return true; }).ok());
}

TEST_F(NamedFolderTest, ABadFolderGivesTheChoosersMessageAndTellsNoOne) {
  const auto notes = temp.folder("notes");
  ASSERT_TRUE(registry.activate(notes.string()).ok());
  temp.write("plain.md", "x");

  for (const auto& [path, message] : std::vector<std::pair<std::string, std::string>>{
           {(temp / "missing").string(), "Could not open notes folder: No such file or directory (os error 2)"},
           {(temp / "plain.md").string(), "Choose a folder."},
       }) {
    SCOPED_TRACE(path);
    // The fake chooser returns this path, so the chooser and open_named_folder are checked on the
    // same input.
    app.chooser_answer = std::optional<std::filesystem::path>(path);
    EXPECT_EQ(registry.choose_workspace().error(), message);
    EXPECT_EQ(open_named_folder(registry, app, path).error(), message);
  }
  // Checked across both bad paths: neither may have sent an activation.
  for (const auto& [event, payload] : app.events()) EXPECT_NE(event, "workspace-activated") << payload;
  auto stored = registry.load_workspaces();
  ASSERT_TRUE(stored.ok() && stored->has_value());
  EXPECT_EQ((*stored)->active, notes.string());
}

}  // namespace
}  // namespace fernleaf
