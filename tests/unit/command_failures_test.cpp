// Every command's failures carry a stable code beside their exact message:
// one table, through the dispatcher, on a real folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "files/revision.hpp"
#include "test_backend.hpp"

namespace fernleaf {
namespace {

// TestBackend<> supplies `temp`, `app` and reply_to, so each case runs a real command through the
// dispatcher on a temporary folder.
class CommandFailuresTest : public ::testing::Test, protected TestBackend<> {
 protected:
  // "<code>: <message>" for a failure, "ok" for a success.
  std::string call(const std::string& name, const nlohmann::json& args) {
    // reply_to passes the reply to the lambda and yields an optional string. When it yields
    // nothing, the call reads "unknown", which the choose_workspace assertion below relies on.
    return reply_to(name, args, [](const CommandReply& result) {
             return result.ok() ? "ok" : std::string(error_code_name(result.failure().code())) + ": " + result.error();
           }).value_or("unknown");
  }
};

TEST_F(CommandFailuresTest, EachFailureCarriesItsCode) {
  // These two run before any folder is chosen, so both fail on the empty starting state.
  const std::string none = call("read_note", {{"folder", "/x"}, {"path", "a.md"}});
  EXPECT_EQ(none, "no_folder: Open a notes folder first.");
  EXPECT_EQ(call("switch_workspace", {{"path", "/x"}}), "not_found: No notes folders have been added yet.");

  // a.md holds one unchecked task. bad.md holds bytes that are not UTF-8. locked.md is made
  // read-only with mode 0444. out.md is a link leading to outside.md, one level above the notes
  // folder.
  const auto notes = temp.folder("notes");
  temp.write("notes/a.md", "- [ ] one\n");
  temp.write("notes/bad.md", "\xff\xfe");
  const auto locked = temp.write("notes/locked.md", "x");
  ::chmod(locked.c_str(), 0444);
  temp.write("outside.md", "x");
  std::filesystem::create_symlink("../outside.md", notes / "out.md");
  // The scripted chooser answers with `notes`, so choose_workspace makes it the active folder that
  // the cases below name.
  app.chooser_answer = std::optional<std::filesystem::path>{notes};
  ASSERT_NE(call("choose_workspace", nlohmann::json::object()), "unknown");
  const std::string folder = notes.string();
  // The revision of a.md's exact text. Cases that pass it clear the revision check and reach the
  // later checks.
  const std::string a_rev = files::revision("- [ ] one\n");
  // One byte over the 20 MiB limit: 20 × 1024 × 1024 + 1 = 20971521 bytes.
  const std::string big(20 * 1024 * 1024 + 1, 'x');

  struct Case {
    const char* command;
    nlohmann::json args;
    const char* reply;
  };
  const Case cases[] = {
      {"list_notes", {{"folder", "/elsewhere"}, {"query", ""}},
       "folder_changed: The active notes folder changed. Try again."},
      {"list_notes", {{"folder", folder}}, "invalid_args: command list_notes missing required key query"},
      {"read_note", {{"folder", folder}, {"path", "../a.md"}},
       "invalid_name: Use a relative Markdown path inside your notes folder."},
      {"read_note", {{"folder", folder}, {"path", "gone.md"}},
       "not_found: Cannot access gone.md: No such file or directory (os error 2)"},
      {"read_note", {{"folder", folder}, {"path", "out.md"}}, "outside: This path points outside your notes folder."},
      {"read_note", {{"folder", folder}, {"path", "bad.md"}}, "not_text: This note is not valid UTF-8 text."},
      {"read_asset", {{"folder", folder}, {"path", "a.txt"}}, "unsupported: Choose a PDF, SVG, PNG or JPEG file."},
      {"save_note", {{"folder", folder}, {"path", "a.md"}, {"content", "y"}, {"revision", "0"}},
       "conflict: CONFLICT: This note changed on disk. Reload it or save your draft as a copy."},
      {"save_note", {{"folder", folder}, {"path", "a.md"}, {"content", big}, {"revision", a_rev}},
       "too_large: This note exceeds the 20 MiB limit."},
      {"save_note",
       {{"folder", folder}, {"path", "locked.md"}, {"content", "y"}, {"revision", files::revision("x")}},
       "permission: This note is read-only."},
      {"create_note", {{"folder", folder}, {"path", "a.md"}, {"content", "y"}},
       "exists: Cannot create note (the name may already exist): File exists (os error 17)"},
      {"create_note", {{"folder", folder}, {"path", "con.md"}, {"content", "y"}},
       "invalid_name: Choose a valid cross-platform filename."},
      {"toggle_task",
       {{"folder", folder}, {"path", "a.md"}, {"offset", 3}, {"checked", false}, {"revision", "0"}},
       "conflict: This note changed. The task list has been refreshed; please try again."},
      {"toggle_task",
       {{"folder", folder}, {"path", "a.md"}, {"offset", 4}, {"checked", false}, {"revision", a_rev}},
       "moved: This task moved. Refresh the task list and try again."},
      {"toggle_task", {{"folder", folder}, {"path", "a.md"}, {"offset", "3"}, {"checked", false}, {"revision", a_rev}},
       "invalid_args: invalid args `offset` for command `toggle_task`: invalid type: string \"3\", expected u64"},
  };
  for (const auto& c : cases) {
    // The dump is cut to 120 characters because the too_large case carries over 20 MiB of content.
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump().substr(0, 120));
    EXPECT_EQ(call(c.command, c.args), c.reply);
  }
}

}  // namespace
}  // namespace fernleaf
