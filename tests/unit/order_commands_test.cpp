// The commands that keep a notes folder in order, through the dispatcher on
// a real folder with its real watcher: what each answers on the wire, and
// that their own changes are not echoed to the page as outside changes while
// another program's still are.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "files/revision.hpp"
#include "test_backend.hpp"
#include "tree_listing.hpp"

namespace fernleaf {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The fixture opens a real workspace holding one top-level note, one note in a subfolder and a
// PDF. It chooses the folder through the fake chooser, so the registry opens it with its watcher
// running.
class OrderCommandsTest : public ::testing::Test, protected TestBackend<> {
 protected:
  void SetUp() override {
    notes = temp.folder("notes");
    temp.write("notes/Plan.md", "plan");
    temp.write("notes/Sub/Old.md", "old");
    temp.write("notes/scan.pdf", "%PDF");
    // The fake folder chooser answers with the notes folder, so choose_workspace makes it the
    // active workspace.
    app.chooser_answer = std::optional<fs::path>{notes};
    ASSERT_TRUE(registry.choose_workspace());
    // Every call sends this as its folder argument, and the commands check it against the active
    // workspace.
    folder = notes.string();
  }

  // The result's JSON, or "<code>: <message>".
  std::string call(const std::string& name, nlohmann::json args) {
    // The active folder is added to every call and overwrites any folder already in args.
    args["folder"] = folder;
    // A failure comes back as the error code's wire name, a colon and the message, so one string
    // comparison checks both; a command the dispatcher does not know yields "unknown command".
    return reply_to(name, args, [](const CommandReply& result) {
             return result.ok() ? result->dump()
                                : std::string(error_code_name(result.failure().code())) + ": " + result.error();
           }).value_or("unknown command");
  }

  // Waits until the watcher has handed over every change made so far.
  void settle() {
    const auto caught_up = [&] {
      return state.with_lock([](std::optional<Workspace>& workspace) -> Result<bool> {
        // The workspace is dereferenced without a check, because settle is only called after SetUp
        // has opened one.
        return workspace->watcher->caught_up();
      });
    };
    // It polls every 10 ms for up to 500 tries, about five seconds, and then fails the test if the
    // watcher still holds changes.
    for (int i = 0; i < 500 && !*caught_up(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(*caught_up());
  }

  // What the page was told, for a failure's message.
  std::string told() {
    std::string out;
    for (const auto& [event, payload] : app.events()) out += event + " " + payload.dump() + "\n";
    return out;
  }

  size_t page_events() {
    size_t count = 0;
    // Only the two events that tell the page files changed are counted; each bool adds 0 or 1.
    for (const auto& [event, payload] : app.events()) count += event == "notes-changed" || event == "todo-changed";
    return count;
  }

  fs::path notes;
  std::string folder;
};

TEST_F(OrderCommandsTest, AnswersWhatThePageNeedsAndOwnChangesAreNotEchoed) {
  // The watcher first delivers whatever SetUp's files caused, so the baseline count leaves them
  // out.
  settle();
  const size_t quiet = page_events();

  // The revision is that of the text SetUp wrote, so the move passes its check for changes on
  // disk.
  const std::string moved = call("move_file", {{"path", "Plan.md"}, {"to", "Sub/Plan 2.md"}, {"revision", files::revision("plan")}});
  const auto entry = nlohmann::json::parse(moved)["entry"];
  // The modified time cannot be known ahead, so it is copied from the answer into the expected
  // text; parsing and dumping with ordered_json keeps the keys in the written order.
  EXPECT_EQ(moved, nlohmann::ordered_json::parse(R"({"from":"Plan.md","path":"Sub/Plan 2.md","entry":{"path":"Sub/Plan 2.md",)"
                                                 R"("name":"Plan 2.md","kind":"markdown","modified":)" +
                                                 entry["modified"].dump() + R"(,"snippet":null}})")
                       .dump());
  EXPECT_GT(entry["modified"].get<uint64_t>(), 0u);
  EXPECT_EQ(call("create_folder", {{"path", "Archive"}}), R"({"path":"Archive"})");
  // A moved folder has no single entry to describe, so entry is null.
  EXPECT_EQ(call("move_folder", {{"path", "Sub"}, {"to", "Archive/Sub"}}),
            R"({"from":"Sub","path":"Archive/Sub","entry":null})");
  // Archive now holds Sub with Old.md and Plan 2.md, so the count of 2 includes files in
  // subfolders.
  EXPECT_EQ(call("count_files", {{"path", "Archive"}}), R"({"path":"Archive","files":2})");
  EXPECT_EQ(call("list_folders", nlohmann::json::object()), R"({"folders":["Archive","Archive/Sub"]})");
  EXPECT_EQ(fs::exists(notes / "Archive/Sub/Plan 2.md") && fs::exists(notes / "Archive/Sub/Old.md"), true);

  // Deleting moves the note to the trash and answers with a trash name, which restore_deleted
  // takes back below.
  const auto deleted = nlohmann::json::parse(call("delete_file", {{"path", "Archive/Sub/Plan 2.md"}, {"revision", files::revision("plan")}}));
  ASSERT_TRUE(deleted["trash"].is_string()) << deleted.dump();
  EXPECT_EQ(deleted["path"], "Archive/Sub/Plan 2.md");
  EXPECT_FALSE(fs::exists(notes / "Archive/Sub/Plan 2.md"));
  const std::string restored = call("restore_deleted", {{"path", "Archive/Sub/Plan 2.md"}, {"trash", deleted["trash"]}});
  EXPECT_EQ(nlohmann::json::parse(restored)["entry"]["name"], "Plan 2.md") << restored;
  EXPECT_EQ(temp.read("notes/Archive/Sub/Plan 2.md"), "plan");

  // files is the count the page saw; it matches the two files in Sub, so the delete is not refused
  // as a conflict.
  const auto folder_deleted = nlohmann::json::parse(call("delete_folder", {{"path", "Archive/Sub"}, {"files", 2}}));
  ASSERT_TRUE(folder_deleted["trash"].is_string()) << folder_deleted.dump();
  EXPECT_FALSE(fs::exists(notes / "Archive/Sub"));

  // For good, as where there is no trash, with a file inside: no echo either.
  call("create_folder", {{"path", "Scratch"}});
  // move_file is called without a revision and its answer is not checked; the count of 1 on the
  // next line relies on the PDF having moved.
  call("move_file", {{"path", "scan.pdf"}, {"to", "Scratch/scan.pdf"}});
  // On a folder, delete_for_good takes the file count as its guard, just as delete_folder does,
  // and answers with the path alone and no trash name.
  EXPECT_EQ(call("delete_for_good", {{"path", "Scratch"}, {"files", 1}}), R"({"path":"Scratch"})");
  EXPECT_FALSE(fs::exists(notes / "Scratch"));

  settle();
  // After every command above has settled, no page event may have been added; told lists what was
  // sent if this fails.
  EXPECT_EQ(page_events(), quiet) << "the app's own moves were echoed:\n" << told();

  // A folder put back is new to the watcher, which reports what it holds: the page lists it again anyway.
  call("restore_deleted", {{"path", "Archive/Sub"}, {"trash", folder_deleted["trash"]}});
  EXPECT_EQ(temp.read("notes/Archive/Sub/Old.md"), "old");
  settle();
  // The count after the restore, including whatever the restore produced, becomes the new
  // baseline.
  const size_t after_restore = page_events();

  // Another program's rename of the same kind still reaches the page.
  fs::rename(notes / "Archive/Sub/Old.md", notes / "Archive/Old.md");
  // It waits up to about five seconds for at least one new event caused by the outside rename.
  for (int i = 0; i < 500 && page_events() == after_restore; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_GT(page_events(), after_restore);
}

// Every case must fail, and the final tree_listing comparison checks that no failed command left a
// change on disk.
TEST_F(OrderCommandsTest, ArgumentsAndFailuresCarryTheirCodes) {
  struct Case {
    const char* command;
    const char* args;
    const char* reply;
  };
  // The cases cover missing keys, wrongly typed values, names already taken, a non-Markdown
  // target, a stale revision, modified time or file count, a folder moved into itself, a file
  // given to a folder-only command, a trash name that is gone and a missing folder. Each reply
  // starts with the code name the page sees.
  const Case cases[] = {
      {"move_file", R"({"path":"Plan.md"})", "invalid_args: command move_file missing required key to"},
      {"move_file", R"({"path":"Plan.md","to":"B.md","revision":5})",
       "invalid_args: invalid args `revision` for command `move_file`: invalid type: integer `5`, expected a string"},
      {"delete_file", R"({"path":"Plan.md"})", "invalid_args: command delete_file needs the key revision or modified"},
      {"delete_file", R"({"path":"Plan.md","modified":-1})",
       "invalid_args: invalid args `modified` for command `delete_file`: invalid type: integer `-1`, expected u64"},
      {"delete_folder", R"({"path":"Sub","files":"1"})",
       "invalid_args: invalid args `files` for command `delete_folder`: invalid type: string \"1\", expected u64"},
      {"delete_for_good", R"({"path":"Plan.md"})",
       "invalid_args: command delete_for_good needs the key revision, modified or files"},
      {"delete_for_good", R"({"path":"Sub","files":-1})",
       "invalid_args: invalid args `files` for command `delete_for_good`: invalid type: integer `-1`, expected u64"},
      {"restore_deleted", R"({"path":"Plan.md"})", "invalid_args: command restore_deleted missing required key trash"},
      {"move_file", R"({"path":"Plan.md","to":"Sub/Old.md"})",
       "exists: Cannot move to Sub/Old.md: something of that name is already there."},
      {"move_file", R"({"path":"Plan.md","to":"Plan.txt"})",
       "invalid_name: Use a relative Markdown path inside your notes folder."},
      {"move_file", R"({"path":"Plan.md","to":"P.md","revision":"0"})",
       "conflict: CONFLICT: This note changed on disk. Reload it before you rename or move it."},
      {"move_folder", R"({"path":"Sub","to":"Sub/In"})",
       "invalid_name: A folder cannot move into itself or into one of its own folders."},
      {"create_folder", R"({"path":"Sub"})", "exists: Cannot create folder Sub: something of that name is already there."},
      {"delete_file", R"({"path":"Plan.md","modified":1})",
       "conflict: CONFLICT: This file changed on disk since you chose to delete it. Nothing was deleted."},
      {"delete_folder", R"({"path":"Sub","files":7})",
       "conflict: CONFLICT: This folder's files changed since you chose to delete it. Nothing was deleted."},
      {"delete_for_good", R"({"path":"Sub","files":7})",
       "conflict: CONFLICT: This folder's files changed since you chose to delete it. Nothing was deleted."},
      {"delete_for_good", R"({"path":"Plan.md","files":0})", "unsupported: This is not a folder."},
      {"restore_deleted", R"({"path":"Plan.md","trash":"Plan.md.99"})", "not_found: It is no longer in the trash."},
      {"count_files", R"({"path":"Gone"})", "not_found: Cannot access Gone: No such file or directory (os error 2)"},
  };
  // A listing of the whole tree is taken before any case runs.
  const std::string before = tree_listing(notes);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args);
    EXPECT_EQ(call(c.command, nlohmann::json::parse(c.args)), c.reply);
  }
  EXPECT_EQ(tree_listing(notes), before);
}

}  // namespace
}  // namespace fernleaf
