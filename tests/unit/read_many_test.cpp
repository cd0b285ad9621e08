/*
 * Checks read_many, which reads a list of note paths under one root. It answers in the same order,
 * one answer per path, exactly what read gives for that path, whether a note or an error. It also
 * checks the JSON sent for those answers, each wrapped as a note or as an error with a code. Two
 * more parts check note_paths_arg, which accepts the paths argument only as a list of at most
 * kReadManyLimit strings, and the read_notes command run through the dispatcher, where the folder
 * argument must name the active workspace.
 */
#include "files/read_many.hpp"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "fake_app_handle.hpp"
#include "files/note_text.hpp"
#include "host/dispatcher.hpp"
#include "shell/watch/inotify_watch_port.hpp"
#include "temp_folder.hpp"
#include "test_backend.hpp"

namespace fernleaf::files {
namespace {

TEST(ReadMany, AnswersEachPathInOrderExactlyAsReadDoes) {
  TempFolder root;
  root.write("a.md", "- [ ] one\n");
  root.write("sub/b.md", "\xEF\xBB\xBF- [x] two\r\n");
  root.write("latin1.md", "caf\xE9");
  root.folder("Folder.md");
  root.write("notes.txt", "text");
  // A duplicate, a second spelling of sub/b.md, an escape with .., a non-Markdown name and several
  // kinds of failure are mixed, so each position must still get its own answer.
  const std::vector<std::string> paths = {
      "sub/b.md", "Gone.md", "a.md", "latin1.md", "Folder.md", "../escape.md", "notes.txt", "a.md", "sub//b.md",
  };
  auto answers = read_many(root.path(), paths);
  ASSERT_TRUE(answers.ok());
  ASSERT_EQ(answers->reads.size(), paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    const auto& got = answers->reads[i];
    // read is the reference: read_many has to match it field by field, or error message by error
    // message.
    auto expected = read(root.path(), paths[i]);
    ASSERT_EQ(got.ok(), expected.ok());
    if (expected.ok()) {
      EXPECT_EQ(got->path, expected->path);
      EXPECT_EQ(got->content, expected->content);
      EXPECT_EQ(got->revision, expected->revision);
    } else {
      EXPECT_EQ(got.error(), expected.error());
    }
  }
  // These spot checks show the answers are not all errors: the BOM and CRLF come back as stored,
  // and the missing file gets the access message.
  EXPECT_EQ(answers->reads[0]->content, "\xEF\xBB\xBF- [x] two\r\n");
  EXPECT_EQ(answers->reads[1].error(), "Cannot access Gone.md: No such file or directory (os error 2)");
}

TEST(ReadMany, SendsANoteOrAnErrorPerPath) {
  NoteReads reads;
  reads.reads.emplace_back(Note{"a.md", "text", "r1"});
  // An error made by fail from a message alone is sent with the code io.
  reads.reads.emplace_back(fail("This note is not valid UTF-8 text."));
  EXPECT_EQ(to_json(reads).dump(),
            R"j([{"note":{"path":"a.md","content":"text","revision":"r1"}},)j"
            R"j({"error":"This note is not valid UTF-8 text.","code":"io"}])j");
  // No reads give an empty JSON array, not null and not an object.
  EXPECT_EQ(to_json(NoteReads{}).dump(), "[]");
}

TEST(ReadMany, TakesAListOfAtMost500PathStrings) {
  // Every type error starts with this prefix; missing keys have their own message without it.
  const std::string invalid = "invalid args `paths` for command `read_notes`: ";
  struct Case {
    std::string args;
    std::string error;
  };
  // A null args value is treated like an object without paths.
  const Case cases[] = {
      {R"j({"folder":"/x"})j", "command read_notes missing required key paths"},
      {"null", "command read_notes missing required key paths"},
      {R"j({"paths":"a.md"})j", invalid + "invalid type: string \"a.md\", expected a sequence"},
      {R"j({"paths":{}})j", invalid + "invalid type: map, expected a sequence"},
      {R"j({"paths":["a.md",3]})j", invalid + "invalid type: integer `3`, expected a string"},
      {R"j({"paths":[null]})j", invalid + "invalid type: null, expected a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    auto paths = note_paths_arg("read_notes", nlohmann::json::parse(c.args));
    ASSERT_FALSE(paths.ok());
    EXPECT_EQ(paths.error(), c.error);
  }

  auto many = nlohmann::json::array();
  // This builds exactly kReadManyLimit names, 0.md to 499.md, which must pass in order; one more
  // name is refused.
  for (size_t i = 0; i < kReadManyLimit; ++i) many.push_back(std::to_string(i) + ".md");
  auto at_limit = note_paths_arg("read_notes", {{"paths", many}});
  ASSERT_TRUE(at_limit.ok());
  EXPECT_EQ(at_limit->size(), kReadManyLimit);
  EXPECT_EQ(at_limit->back(), "499.md");
  many.push_back("one-too-many.md");
  auto over = note_paths_arg("read_notes", {{"paths", many}});
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), invalid + "at most 500 paths per call");
}

}  // namespace
}  // namespace fernleaf::files

namespace fernleaf {
namespace {

class ReadNotesCommand : public ::testing::Test, protected TestBackend<> {};

// The command as the page calls it: the active folder's guard, then one answer per path.
TEST_F(ReadNotesCommand, ReadsInTheActiveFolderOnly) {
  // The reply callback fulfils a promise that this function waits on, turning the reply into a
  // returned string; the shared_ptr lets the copied callback and this function share one promise.
  const auto call = [&](const nlohmann::json& args) {
    auto promise = std::make_shared<std::promise<std::string>>();
    auto reply = promise->get_future();
    EXPECT_TRUE(dispatcher.dispatch("read_notes", args, [promise](CommandReply result) {
      promise->set_value(result.ok() ? result->dump() : "error: " + result.error());
    }));
    return reply.get();
  };

  const auto notes = temp.folder("notes");
  temp.write("notes/a.md", "hello");
  const nlohmann::json args = {{"folder", notes.string()}, {"paths", {"a.md", "b.md"}}};
  // Before any workspace is chosen, the command fails with the no-folder message even though the
  // folder exists.
  EXPECT_EQ(call(args), "error: Open a notes folder first.");
  app.chooser_answer = std::optional<std::filesystem::path>{notes};
  ASSERT_TRUE(registry.choose_workspace().ok());
  // There is one answer per path: the note with its revision spelled out, and for the missing b.md
  // an error whose code is not_found.
  EXPECT_EQ(call(args),
            R"j([{"note":{"path":"a.md","content":"hello","revision":")j"
            R"j(2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824"}},)j"
            R"j({"error":"Cannot access b.md: No such file or directory (os error 2)","code":"not_found"}])j");
  // A folder that is not the active one is refused with the changed-folder message.
  EXPECT_EQ(call({{"folder", "/elsewhere"}, {"paths", {"a.md"}}}), "error: The active notes folder changed. Try again.");
  EXPECT_EQ(call({{"paths", {"a.md"}}}), "error: command read_notes missing required key folder");
  EXPECT_EQ(call({{"folder", notes.string()}, {"paths", "a.md"}}),
            "error: invalid args `paths` for command `read_notes`: invalid type: string \"a.md\", expected a sequence");
}

}  // namespace
}  // namespace fernleaf
