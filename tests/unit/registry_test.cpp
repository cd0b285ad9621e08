/*
 * Tests the workspace registry, the list of notes folders kept as JSON in the config folder
 * together with which one is active. It also tests in_workspace, the guard that lets a file
 * operation run only in the active folder. Reading accepts current and older shapes and rejects
 * any other JSON with one message, while a file that is not a usable registry at all is renamed
 * aside once and the registry starts empty. Each change writes the file with owner-only mode and
 * no leftover temporary file, moves the folder used to the front, and opens the active folder with
 * a watcher whose changes reach the page.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <functional>
#include <thread>

#include "fake_app_handle.hpp"
#include "host/registry.hpp"
#include "host/registry_file.hpp"
#include "host/stored_workspaces.hpp"
#include "shell/watch/inotify_watch_port.hpp"
#include "temp_folder.hpp"
#include "test_backend.hpp"

namespace fernleaf {
namespace {

// The decoder gives this message when the JSON parses but fits none of the accepted shapes.
constexpr const char* kNoVariant = "data did not match any variant of untagged enum StoredWorkspaces";

class RegistryTest : public ::testing::Test, protected TestRegistry<> {
 protected:

  // These read and write the registry file directly, to set up or inspect what the registry sees.
  std::string registry_file_text() { return temp.read("config/app.fernleaf.desktop/workspace.json"); }
  void write_registry(const std::string& text) { temp.write("config/app.fernleaf.desktop/workspace.json", text); }

  // It runs an operation through the active-folder guard that only returns the root, so a test can
  // see whether, and where, the guard lets work through.
  Result<std::string> guarded(const std::string& folder) {
    return in_workspace(state, folder, [](const std::filesystem::path& root) -> Result<std::string> {
      return root.string();
    });
  }
};

TEST_F(RegistryTest, ReadsEveryAcceptedShapeAndRejectsTheRest) {
  struct Case {
    const char* file;
    const char* listed;  // JSON of list_workspaces, or null when it must fail
    const char* error;   // exact message, or a fragment for JSON syntax errors
  };
  // Accepted shapes are the object with active and folders, a pair of active and a list of path
  // and name pairs, and a single folder as an object or a pair. Unknown keys are ignored, even a
  // repeated one, and duplicate folders are kept. A repeated known key, a null active, a missing
  // name and any other type are refused.
  const Case cases[] = {
      {R"({"active":"/a","folders":[{"path":"/a","name":"a"},{"path":"/b","name":"b","x":1}]})",
       R"([{"path":"/a","name":"a"},{"path":"/b","name":"b"}])", nullptr},
      {R"(["/a",[["/a","a"]]])", R"([{"path":"/a","name":"a"}])", nullptr},
      {R"({"path":"/x","name":"x"})", R"([{"path":"/x","name":"x"}])", nullptr},
      {R"(["/x","x"])", R"([{"path":"/x","name":"x"}])", nullptr},
      {R"({"active":"","folders":[],"unknown":{"path":1,"path":2}})", "[]", nullptr},
      {R"({"active":"","folders":[{"path":"/a","name":"a"},{"path":"/a","name":"a"}]})",
       R"([{"path":"/a","name":"a"},{"path":"/a","name":"a"}])", nullptr},
      {R"({"active":null,"folders":[]})", nullptr, kNoVariant},
      {R"({"active":"/a","active":"/b","folders":[]})", nullptr, kNoVariant},
      {R"({"active":"","folders":[{"path":"/a","path":"/b","name":"a"}]})", nullptr, kNoVariant},
      {R"({"active":"","folders":[{"path":"/a"}]})", nullptr, kNoVariant},
      {R"({"active":"/a"})", nullptr, kNoVariant},
      {R"({"path":"/x","name":"x","path":"/y"})", nullptr, kNoVariant},
      {R"([1,2,3])", nullptr, kNoVariant},
      {R"(["/a",[],"extra"])", nullptr, kNoVariant},
      {R"(["/x",5])", nullptr, kNoVariant},
      {R"({"active":"","folders":[["/a","a","x"]]})", nullptr, kNoVariant},
      {R"({"active":"","folders":[["/a"]]})", nullptr, kNoVariant},
      {R"({"active":"","folders":["/a"]})", nullptr, kNoVariant},
      {R"({"active":"","folders":{}})", nullptr, kNoVariant},
      {R"("/a")", nullptr, kNoVariant},
      {"null", nullptr, kNoVariant},
      // A repeated "folders" is refused even when the single-folder keys fit.
      {R"({"active":"/a","folders":[],"folders":[],"path":"/x","name":"x"})", R"([{"path":"/x","name":"x"}])",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    write_registry(c.file);
    auto listed = registry.list_workspaces();
    // A failure is matched with find, so the expected text only has to occur somewhere in the
    // message.
    if (c.listed != nullptr) {
      ASSERT_TRUE(listed.ok()) << listed.error();
      EXPECT_EQ(to_json(*listed).dump(), c.listed);
    } else {
      ASSERT_FALSE(listed.ok());
      EXPECT_NE(listed.error().find(c.error), std::string::npos) << listed.error();
    }
  }
}

// With no registry file, reads answer empty, changes that need a registered folder fail, the guard
// refuses, and the config folder is still created.
TEST_F(RegistryTest, FirstRunHasNothingAndCreatesTheConfigFolder) {
  auto listed = registry.list_workspaces();
  ASSERT_TRUE(listed.ok());
  EXPECT_TRUE(listed->empty());
  auto restored = registry.restore_workspace();
  ASSERT_TRUE(restored.ok());
  EXPECT_FALSE(restored->has_value());
  EXPECT_EQ(registry.switch_workspace("/x").error(), "No notes folders have been added yet.");
  EXPECT_EQ(registry.forget_workspace("/x").error(), "No notes folders have been added yet.");
  EXPECT_TRUE(std::filesystem::is_directory(temp / "config/app.fernleaf.desktop"));
  EXPECT_EQ(guarded("/x").error(), "Open a notes folder first.");
}

TEST_F(RegistryTest, ChoosingASymlinkRegistersItsCanonicalTargetAtomically) {
  const auto real = temp.folder("Notes");
  std::filesystem::create_directory_symlink(real, temp / "link");
  app.chooser_answer = std::optional<std::filesystem::path>{temp / "link"};

  auto chosen = registry.choose_workspace();
  ASSERT_TRUE(chosen.ok()) << chosen.error();
  EXPECT_EQ(app.last_title, "Choose your notes folder");
  // The link is resolved: the stored path is the real folder, and the name comes from the target's
  // last component.
  EXPECT_EQ(**chosen, (Folder{real.string(), "Notes"}));
  const std::string path_json = nlohmann::json(real.string()).dump();
  // The whole file is compared byte for byte, so key order and compact form are part of the
  // format.
  EXPECT_EQ(registry_file_text(), R"({"active":)" + path_json + R"(,"folders":[{"path":)" + path_json +
                                      R"(,"name":"Notes"}]})");
  // Mode 0600 and a folder holding only workspace.json show that the write leaves the file
  // owner-only and no temporary file behind.
  EXPECT_EQ(temp.mode("config/app.fernleaf.desktop/workspace.json"), 0600u);
  EXPECT_EQ(temp.names("config/app.fernleaf.desktop"), std::set<std::string>{"workspace.json"});
  EXPECT_EQ(*guarded(real.string()), real.string());
}

TEST_F(RegistryTest, ActivatingMovesAFolderToTheFrontWithoutDuplicates) {
  const auto a = temp.folder("a"), b = temp.folder("b"), c = temp.folder("c");
  // b is activated twice; the second activation moves it to the front instead of adding it again,
  // giving b, c, a.
  for (const auto& folder : {a, b, c, b}) ASSERT_TRUE(registry.activate(folder.string()).ok());
  auto listed = registry.list_workspaces();
  ASSERT_TRUE(listed.ok());
  std::vector<std::string> order;
  for (const auto& folder : *listed) order.push_back(folder.name);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "a"}));
  // The guard refuses a folder that is registered but not active.
  EXPECT_EQ(guarded(a.string()).error(), "The active notes folder changed. Try again.");
}

TEST_F(RegistryTest, ActivationFailuresChangeNothing) {
  const auto notes = temp.folder("notes");
  // A valid active folder is set first, so each case must leave both the file and the guard on
  // that folder unchanged.
  ASSERT_TRUE(registry.activate(notes.string()).ok());
  const std::string before = registry_file_text();
  temp.write("plain.md", "x");

  // Each case fails for its own reason: a missing path, a plain file, a path cut by an embedded
  // NUL, or a name that is not valid UTF-8, whose message shows the path with the invalid byte
  // replaced.
  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {(temp / "missing").string(), "Could not open notes folder: No such file or directory (os error 2)"},
      {(temp / "plain.md").string(), "Choose a folder."},
      // Without the check, the system call would stop at the NUL and open `notes`.
      {notes.string() + std::string(1, '\0') + "/elsewhere",
       "Could not open notes folder: Invalid argument (os error 22)"},
      // Its path as text would not lead back to it after a restart.
      {temp.folder("bad\xff name").string(),
       "Fernleaf cannot open a folder whose path is not valid text: " + (temp / "bad\xEF\xBF\xBD name").string() + "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(registry.activate(c.path).error(), c.error);
    EXPECT_EQ(registry_file_text(), before);
    // After each failure, the guard still answers for the previously active folder.
    EXPECT_TRUE(guarded(notes.string()).ok());
  }
}

TEST_F(RegistryTest, RestoringADeletedFolderFailsAndKeepsTheRegistry) {
  const auto gone = temp.folder("gone");
  ASSERT_TRUE(registry.activate(gone.string()).ok());
  const std::string before = registry_file_text();
  // The active folder is removed from disk after it was saved, so restoring cannot open it, and
  // the file is left exactly as it was.
  std::filesystem::remove(gone);
  EXPECT_EQ(registry.restore_workspace().error(),
            "Could not open notes folder: No such file or directory (os error 2)");
  EXPECT_EQ(registry_file_text(), before);
}

TEST_F(RegistryTest, SwitchingNeedsARegisteredPath) {
  const auto a = temp.folder("a"), b = temp.folder("b");
  ASSERT_TRUE(registry.activate(a.string()).ok());
  // A folder that was never activated cannot be switched to, even though it exists on disk.
  EXPECT_EQ(registry.switch_workspace(b.string()).error(), "This folder is not in your Fernleaf folders.");
  ASSERT_TRUE(registry.activate(b.string()).ok());
  auto switched = registry.switch_workspace(a.string());
  ASSERT_TRUE(switched.ok());
  EXPECT_EQ(switched->path, a.string());
  EXPECT_TRUE(guarded(a.string()).ok());
}

TEST_F(RegistryTest, ForgettingTheActiveFolderClearsItEverywhere) {
  const auto a = temp.folder("a"), b = temp.folder("b");
  ASSERT_TRUE(registry.activate(b.string()).ok());
  ASSERT_TRUE(registry.activate(a.string()).ok());

  // Forgetting an unknown path succeeds and returns the unchanged list of two.
  auto unknown = registry.forget_workspace("/not/registered");
  ASSERT_TRUE(unknown.ok());
  EXPECT_EQ(unknown->size(), 2u);

  auto remaining = registry.forget_workspace(a.string());
  ASSERT_TRUE(remaining.ok());
  EXPECT_EQ(*remaining, (std::vector<Folder>{{b.string(), "b"}}));
  // The active entry becomes the empty string rather than disappearing from the file.
  EXPECT_EQ(registry_file_text(), R"({"active":"","folders":[{"path":)" + nlohmann::json(b.string()).dump() +
                                      R"(,"name":"b"}]})");
  // The guard is cleared as well, so work in the forgotten folder is refused as if no folder were
  // open.
  EXPECT_EQ(guarded(a.string()).error(), "Open a notes folder first.");
  auto restored = registry.restore_workspace();
  ASSERT_TRUE(restored.ok());
  EXPECT_FALSE(restored->has_value());
}

// Valid JSON of a refused shape is not set aside: choosing, forgetting and restoring all report
// it, and the file stays in place unchanged.
TEST_F(RegistryTest, JsonOfTheWrongShapeBlocksChangesAndIsNeverOverwrittenOrMoved) {
  write_registry(R"({"active":null,"folders":[]})");
  app.chooser_answer = std::optional<std::filesystem::path>{temp.folder("notes")};
  EXPECT_EQ(registry.choose_workspace().error(), kNoVariant);
  EXPECT_EQ(registry.forget_workspace("/x").error(), kNoVariant);
  EXPECT_EQ(registry.restore_workspace().error(), kNoVariant);
  EXPECT_EQ(registry_file_text(), R"({"active":null,"folders":[]})");
  EXPECT_EQ(temp.names("config/app.fernleaf.desktop"), std::set<std::string>{"workspace.json"});
}

// A file that cannot be a registry at all must not hang the window, eat
// memory or lock the user out: it is set aside, reported once, and the
// registry starts empty and works.
TEST_F(RegistryTest, AFileThatCannotBeARegistryIsSetAsideAndReportedOnce) {
  const std::string config = "config/app.fernleaf.desktop";
  const auto file = app.registry_file();
  struct Case {
    const char* name;
    std::function<void()> make;
    std::function<void(const std::filesystem::path& kept)> check_kept;
  };
  const std::string truncated = R"({"active":"/a","folders":[{"path":"/a","na)";
  // Each case leaves something at the registry path that cannot be read as a registry: truncated
  // text, an empty file, invalid UTF-8, an oversized file, a FIFO, a link to an endless device, or
  // a folder.
  const Case cases[] = {
      {"truncated", [&] { write_registry(truncated); },
       [&](const auto& kept) { EXPECT_EQ(temp.read(config + "/" + kept.filename().string()), truncated); }},
      {"empty", [&] { write_registry(""); }, [](const auto& kept) { EXPECT_EQ(std::filesystem::file_size(kept), 0u); }},
      {"invalid UTF-8", [&] { write_registry("{\"active\":\"\xff\",\"folders\":[]}"); }, nullptr},
      // Valid JSON, but over the 1 MiB limit: never read whole.
      {"over 1 MiB", [&] { write_registry(R"({"active":"","folders":[]})" + std::string(kRegistryFileLimit, ' ')); },
       [](const auto& kept) { EXPECT_GT(std::filesystem::file_size(kept), kRegistryFileLimit); }},
      {"a named pipe", [&] { temp.fifo(config + "/workspace.json"); },
       [](const auto& kept) { EXPECT_TRUE(std::filesystem::is_fifo(kept)); }},
      {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file); },
       [](const auto& kept) { EXPECT_EQ(std::filesystem::read_symlink(kept), "/dev/zero"); }},
      {"a folder", [&] { std::filesystem::create_directories(file); },
       [](const auto& kept) { EXPECT_TRUE(std::filesystem::is_directory(kept)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The config folder is removed at the end of each case, so it is made again first.
    std::filesystem::create_directories(file.parent_path());
    c.make();

    auto restored = registry.restore_workspace();
    ASSERT_FALSE(restored.ok());
    std::set<std::string> names = temp.names(config);
    // The only entry left is the one set aside, so the failed restore wrote no new registry file.
    ASSERT_EQ(names.size(), 1u);
    const std::string kept_name = *names.begin();
    EXPECT_TRUE(kept_name.starts_with("workspace.json.damaged-")) << kept_name;
    const auto kept = file.parent_path() / kept_name;
    EXPECT_EQ(restored.error(), "Your folder list could not be read, so Fernleaf started without it. "
                                "The damaged file was kept as " + kept.string() + ".");
    // The invalid UTF-8 case has no content check, so the null function is skipped.
    if (c.check_kept) c.check_kept(kept);

    // Once: from now on there is no registry, and it works.
    auto again = registry.restore_workspace();
    // The second restore finds no registry and succeeds with nothing active; after that, a folder
    // can be activated, which writes a new file beside the kept one.
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_FALSE(again->has_value());
    EXPECT_TRUE(registry.list_workspaces()->empty());
    const auto notes = temp.folder(std::string("notes-") + c.name);
    ASSERT_TRUE(registry.activate(notes.string()).ok());
    EXPECT_EQ(registry.list_workspaces()->size(), 1u);
    // symlink_status looks at the kept entry itself, so a kept link counts as present without
    // being followed.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(kept)));

    // Everything is cleared so the next case starts with no registry and no kept file.
    std::filesystem::remove_all(file.parent_path());
  }
}

TEST_F(RegistryTest, ALinkedRegistryFileIsReadThroughTheLink) {
  const auto real = temp.write("elsewhere/registry.json", R"({"active":"","folders":[["/a","a"]]})");
  std::filesystem::create_directories(app.registry_file().parent_path());
  // The registry path is a symlink to a file elsewhere, and reading follows it.
  std::filesystem::create_symlink(real, app.registry_file());
  auto listed = registry.list_workspaces();
  ASSERT_TRUE(listed.ok()) << listed.error();
  EXPECT_EQ(*listed, (std::vector<Folder>{{"/a", "a"}}));
  // A dangling link is no registry at all.
  std::filesystem::remove(real);
  // Once the target is gone, the dangling link reads as an empty list rather than an error.
  EXPECT_TRUE(registry.list_workspaces()->empty());
}

TEST(SetAsideTest, NeverOverwritesAnEarlierDamagedFile) {
  TempFolder temp;
  const std::time_t at = 1797318900;  // 2026-12-15 07:15:00 UTC
  std::vector<std::string> kept;
  for (const char* text : {"first", "second", "third"}) {
    temp.write("workspace.json", text);
    // Each call renames the file to workspace.json.damaged- plus a UTC time stamp, and adds -2, -3
    // and so on when that name is taken, so all three texts survive side by side.
    auto moved = set_aside(temp / "workspace.json", at);
    ASSERT_TRUE(moved.ok()) << moved.error();
    kept.push_back(moved->filename().string());
    EXPECT_EQ(temp.read(kept.back()), text);
  }
  EXPECT_EQ(kept, (std::vector<std::string>{"workspace.json.damaged-20261215T071500Z",
                                            "workspace.json.damaged-20261215T071500Z-2",
                                            "workspace.json.damaged-20261215T071500Z-3"}));
  // With nothing left at the path, set_aside fails with the bare OS error.
  EXPECT_EQ(set_aside(temp / "workspace.json", at).error(), "No such file or directory (os error 2)");
}

TEST_F(RegistryTest, ASingleFolderFileIsRewrittenInTheCurrentShape) {
  const auto a = temp.folder("a"), b = temp.folder("b");
  write_registry(R"({"path":)" + nlohmann::json(a.string()).dump() + R"(,"name":"a"})");
  auto restored = registry.restore_workspace();
  ASSERT_TRUE(restored.ok()) << restored.error();
  ASSERT_TRUE(restored->has_value());
  // Activating b after restoring the single-folder file writes the current shape, with b active
  // and in front of a.
  ASSERT_TRUE(registry.activate(b.string()).ok());
  // decode_registry parses the stored text without going through the registry object, so the saved
  // form is checked directly.
  auto reread = decode_registry(registry_file_text()).registry;
  ASSERT_TRUE(reread.ok());
  EXPECT_EQ(reread->active, b.string());
  EXPECT_EQ(reread->folders, (std::vector<Folder>{{b.string(), "b"}, {a.string(), "a"}}));
}

TEST_F(RegistryTest, ACrashInsideAFileOperationPoisonsTheLock) {
  const auto notes = temp.folder("notes");
  ASSERT_TRUE(registry.activate(notes.string()).ok());
  // The operation throws inside the guard; the exception reaches the caller and leaves the state
  // lock poisoned.
  EXPECT_THROW((void)in_workspace(state, notes.string(),
                                  [](const std::filesystem::path&) -> Result<int> { throw std::runtime_error("boom"); }),
               std::runtime_error);
  // Later guarded work fails with the poisoned-lock message instead of running.
  EXPECT_EQ(guarded(notes.string()).error(), "poisoned lock: another task failed inside");
  // The registry is saved before the lock is taken, so it names the new folder.
  const auto other = temp.folder("other");
  EXPECT_EQ(registry.activate(other.string()).error(), "poisoned lock: another task failed inside");
  EXPECT_EQ(decode_registry(registry_file_text()).registry->active, other.string());
}

TEST_F(RegistryTest, OverlappingChangesLoseNoUpdate) {
  std::vector<std::filesystem::path> folders;
  for (int i = 0; i < 8; ++i) folders.push_back(temp.folder("f" + std::to_string(i)));
  std::vector<std::thread> threads;
  for (const auto& folder : folders) {
    // Eight threads activate eight folders at once, and a lost read-modify-write would show as a
    // count below eight; an ASSERT inside a thread only ends that lambda, so the count check below
    // still applies.
    threads.emplace_back([&, folder] { ASSERT_TRUE(registry.activate(folder.string()).ok()); });
  }
  for (auto& thread : threads) thread.join();
  auto listed = registry.list_workspaces();
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(listed->size(), folders.size());
}

TEST_F(RegistryTest, TheWatcherReportsChangesOfTheActiveFolderOnly) {
  const auto a = temp.folder("a"), b = temp.folder("b");
  ASSERT_TRUE(registry.activate(a.string()).ok());
  ASSERT_TRUE(registry.activate(b.string()).ok());
  // a is no longer active, so its change must not be reported, while b's change must be.
  temp.write("a/ignored.md", "x");
  temp.write("b/note.md", "x");
  const auto note = (b / "note.md").string();
  bool seen = false;
  for (int i = 0; i < 200 && !seen; ++i) {
    for (const auto& [event, payload] : app.events()) {
      if (event == "todo-changed" && payload["paths"].size() > 0 && payload["paths"][0] == note) seen = true;
    }
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(seen);
  for (const auto& [event, payload] : app.events()) {
    const std::string folder = event == "todo-changed" ? payload["folder"].get<std::string>() : payload.get<std::string>();
    EXPECT_EQ(folder, b.string()) << event;
  }
  auto events = app.events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0].first, "notes-changed");
  EXPECT_EQ(events[1].first, "todo-changed");
}

}  // namespace
}  // namespace fernleaf

namespace fernleaf {
namespace {

TEST_F(RegistryTest, ForgettingTheActiveFolderStopsItsWatcher) {
  const auto notes = temp.folder("notes");
  ASSERT_TRUE(registry.activate(notes.string()).ok());
  ASSERT_TRUE(registry.forget_workspace(notes.string()).ok());
  temp.write("notes/after.md", "x");
  // After a write in the forgotten folder and a 300 ms wait, no event at all may have arrived,
  // which shows its watcher stopped with the forget.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(app.events().empty());
}

}  // namespace
}  // namespace fernleaf
