#include <gtest/gtest.h>

#include <future>

#include "fake_app_handle.hpp"
#include "host/dispatcher.hpp"
#include "host/watch_events.hpp"
#include "temp_folder.hpp"

namespace fernleaf {
namespace {

class DispatcherTest : public ::testing::Test {
 protected:
  TempFolder temp;
  FakeAppHandle app{temp / "config"};
  AppState state;
  Registry registry{app, state};
  Runtime runtime;
  Dispatcher dispatcher{app, state, registry, runtime};

  // The reply as the page sees it: the result's JSON, or "error: <message>".
  std::string call(const std::string& name, const nlohmann::json& args) {
    auto promise = std::make_shared<std::promise<std::string>>();
    auto reply = promise->get_future();
    const bool handled = dispatcher.dispatch(name, args, [promise](CommandReply result) {
      promise->set_value(result.ok() ? result->dump() : "error: " + result.error());
    });
    if (!handled) return "error: " + command_not_found(name);
    return reply.get();
  }
};

TEST_F(DispatcherTest, DecodesArgumentsInTableOrderWithExactMessages) {
  struct Case {
    const char* command;
    const char* args;
    const char* reply;
  };
  const Case cases[] = {
      {"open_note", "{}", "error: Command open_note not found"},
      {"list_notes", R"({"folder":"/x"})", "error: command list_notes missing required key query"},
      {"save_note", R"({"content":"c"})", "error: command save_note missing required key folder"},
      {"switch_workspace", "null", "error: command switch_workspace missing required key path"},
      {"read_note", R"({"folder":"/x","path":5})",
       "error: invalid args `path` for command `read_note`: invalid type: integer `5`, expected a string"},
      {"read_note", R"({"folder":null,"path":5})",
       "error: invalid args `folder` for command `read_note`: invalid type: null, expected a string"},
      {"forget_workspace", R"({"path":true})",
       "error: invalid args `path` for command `forget_workspace`: invalid type: boolean `true`, expected a string"},
      {"read_asset", R"({"folder":"/x","path":1.5})",
       "error: invalid args `path` for command `read_asset`: invalid type: floating point `1.5`, expected a string"},
      {"create_note", R"({"folder":[],"path":"a.md","content":""})",
       "error: invalid args `folder` for command `create_note`: invalid type: sequence, expected a string"},
      {"list_notes", R"({"folder":"/x","query":{}})",
       "error: invalid args `query` for command `list_notes`: invalid type: map, expected a string"},
      // Extra keys (a whole Note spread into the arguments) are ignored.
      {"save_note", R"({"folder":"/x","path":"a.md","content":"c","revision":"r","extra":1})",
       "error: Open a notes folder first."},
      {"list_notes", R"({"folder":"/x","query":""})", "error: Open a notes folder first."},
      {"list_workspaces", "{}", "[]"},
      {"restore_workspace", "{}", "null"},
      {"choose_workspace", "{}", "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args);
    EXPECT_EQ(call(c.command, nlohmann::json::parse(c.args)), c.reply);
  }
}

TEST_F(DispatcherTest, FileCommandsRunOnTheActiveFolder) {
  const auto notes = temp.folder("notes");
  temp.write("notes/a.md", "hello");
  const std::string chosen = call("switch_workspace", {{"path", notes.string()}});
  EXPECT_EQ(chosen, "error: No notes folders have been added yet.");
  app.chooser_answer = std::optional<std::filesystem::path>{notes};
  EXPECT_EQ(call("choose_workspace", nlohmann::json::object()),
            nlohmann::ordered_json({{"path", notes.string()}, {"name", "notes"}}).dump());
  const std::string read = call("read_note", {{"folder", notes.string()}, {"path", "a.md"}});
  EXPECT_EQ(read, R"({"path":"a.md","content":"hello","revision":")"
                  "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824\"}");
  EXPECT_EQ(call("read_note", {{"folder", "/elsewhere"}, {"path", "a.md"}}),
            "error: The active notes folder changed. Try again.");
}

TEST(WatchEventsTest, TurnsNoticesIntoPageEvents) {
  TempFolder temp;
  FakeAppHandle app{temp.path()};
  const auto handler = change_handler(app, "/notes");
  handler(ChangeNotice{ChangeKind::Access, {"/notes/a.md"}, false});
  handler(ChangeNotice{ChangeKind::Modify, {"/notes/a.md", "/notes/.hidden.txt"}, false});
  handler(ChangeNotice{ChangeKind::Other, {"/notes/b.md"}, true});
  handler(WatchError{"Could not watch /notes/x: No space left on device (os error 28)"});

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
