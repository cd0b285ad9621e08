/*
 * Drives the command dispatcher through the TestBackend fixture's members (dispatcher, app, temp,
 * runtime) and compares each reply as text. A test either passes JSON arguments straight to call,
 * or passes a raw page message through decode_page_request first and then to call. call renders a
 * success as the compact JSON dump of the result and a failure as "error: " plus its message.
 * Fields on the fake app such as chooser_answer and browser_answer are set before a call to steer
 * its outcome, and opened_in_browser records what reached the desktop. A second fixture swaps in a
 * chooser that throws, to check that exceptions in tasks and responders are answered and leave the
 * pools working.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <variant>

#include "fake_app_handle.hpp"
#include "host/browser_address.hpp"
#include "host/command_request.hpp"
#include "host/dispatcher.hpp"
#include "shell/watch/inotify_watch_port.hpp"
#include "temp_folder.hpp"
#include "test_backend.hpp"

namespace fernleaf {
namespace {

// gtest builds a new fixture for each TEST_F, so every test starts with the backend in its initial
// state: no folder added, none active.
class DispatcherTest : public ::testing::Test, protected TestBackend<> {
 protected:

  // The reply as the page sees it: the result's JSON, or "error: <message>".
  std::string call(const std::string& name, const nlohmann::json& args) {
    // reply_to yields an empty optional when no reply is produced for the name; that case is
    // rendered as command_not_found's wording, so it still compares as one plain string.
    return reply_to(name, args, [](const CommandReply& result) {
             // dump() is compact, so an empty list reads "[]" and an empty result reads "null", as
             // the tables expect.
             return result.ok() ? result->dump() : "error: " + result.error();
           }).value_or("error: " + command_not_found(name));
  }
};

TEST_F(DispatcherTest, DecodesArgumentsInTableOrderWithExactMessages) {
  struct Case {
    const char* command;
    const char* args;
    const char* reply;
  };
  // Where two keys are wrong, the reply names the one that comes first in the command's own key
  // order, not the JSON's. For example, read_note with folder null and path 5 reports folder,
  // while folder "/x" with path 5 reports path. Null arguments count as an object with no keys, so
  // switch_workspace reports its missing path. Well-formed file commands reach the folder check
  // and fail because nothing is open yet. With nothing added or chosen, list_workspaces replies
  // [], and restore_workspace and choose_workspace reply null.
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
    // Names the row, so a failed expectation points at the command and arguments that caused it.
    SCOPED_TRACE(std::string(c.command) + " " + c.args);
    // The args text "null" parses to a JSON null, not an empty object.
    EXPECT_EQ(call(c.command, nlohmann::json::parse(c.args)), c.reply);
  }
}

TEST_F(DispatcherTest, FileCommandsRunOnTheActiveFolder) {
  const auto notes = temp.folder("notes");
  temp.write("notes/a.md", "hello");
  // switch_workspace only switches among folders already added, so a real path on disk is still
  // refused while the list is empty.
  const std::string chosen = call("switch_workspace", {{"path", notes.string()}});
  EXPECT_EQ(chosen, "error: No notes folders have been added yet.");
  // The fake chooser returns this folder, so choose_workspace adds it and makes it the active
  // folder.
  app.chooser_answer = std::optional<std::filesystem::path>{notes};
  // ordered_json keeps path before name, matching the key order of the reply. The name is the
  // folder's last component.
  EXPECT_EQ(call("choose_workspace", nlohmann::json::object()),
            nlohmann::ordered_json({{"path", notes.string()}, {"name", "notes"}}).dump());
  // The revision is compared as a literal for the content "hello", so any change in how it is
  // derived from the content breaks this expectation.
  const std::string read = call("read_note", {{"folder", notes.string()}, {"path", "a.md"}});
  EXPECT_EQ(read, R"({"path":"a.md","content":"hello","revision":")"
                  "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824\"}");
  // The folder argument must equal the active folder; any other path is refused instead of being
  // read.
  EXPECT_EQ(call("read_note", {{"folder", "/elsewhere"}, {"path", "a.md"}}),
            "error: The active notes folder changed. Try again.");
}

// Only web and mail addresses reach the desktop; a file, a script or another
// program's scheme is refused before the browser is asked.
TEST_F(DispatcherTest, OpenInBrowserHandsOnlyWebAndMailAddressesToTheDesktop) {
  // Failures are rendered as the error code's name plus the message, so each case checks the
  // category (unsupported, too_large, io, invalid_args) as well as the text.
  const auto open = [&](const nlohmann::json& args) {
    return reply_to("open_in_browser", args, [](const CommandReply& result) {
      return result.ok() ? result->dump()
                         : std::string(error_code_name(result.failure().code())) + ": " + result.error();
    });
  };
  // One message is shared by every address that fails the form check, whatever part is wrong.
  const std::string incomplete =
      "unsupported: This address cannot be opened in the browser: it is not a complete http, https or mailto "
      "address.";
  struct Case {
    std::string url;
    std::string reply;
  };
  const Case cases[] = {
      {"https://example.org/a%20b?q=1#top", "null"},
      {"http://example.org", "null"},
      {"HTTPS://Example.org/", "null"},
      {"https://user@example.org:8443/", "null"},
      {"http://[::1]:8080/", "null"},
      {"https://de.wikipedia.org/wiki/Straße", "null"},
      {"mailto:someone@example.org?subject=Notes", "null"},
      {"file:///etc/passwd", "unsupported: Fernleaf opens only http, https and mailto addresses in the browser, "
                             "not file: ones."},
      {"javascript:alert(1)", "unsupported: Fernleaf opens only http, https and mailto addresses in the browser, "
                              "not javascript: ones."},
      {"obsidian://open?vault=x", "unsupported: Fernleaf opens only http, https and mailto addresses in the "
                                  "browser, not obsidian: ones."},
      {"data:text/html,<script>", "unsupported: Fernleaf opens only http, https and mailto addresses in the "
                                  "browser, not data: ones."},
      {"ftp://example.org/", "unsupported: Fernleaf opens only http, https and mailto addresses in the browser, "
                             "not ftp: ones."},
      {"", incomplete},
      {"example.org/page", incomplete},
      {"Notes/Other.md", incomplete},
      {"https:example.org", incomplete},
      {"https://", incomplete},
      {"https:///path", incomplete},
      {"https://user@/path", incomplete},
      {"https://:80/", incomplete},
      {"https://[]/", incomplete},
      {"mailto:", incomplete},
      {"https://example.org/a b", incomplete},
      {"https://example.org/\n--new-window", incomplete},
      {" https://example.org/", incomplete},
      {"1http://example.org/", incomplete},
      {"https://example.org/" + std::string(kLongestBrowserAddress, 'a'),
       "too_large: This address is too long to open in the browser."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(open({{"url", c.url}}), c.reply);
  }
  // Only the seven accepted addresses reached the desktop, in call order, with case and
  // percent-escapes exactly as given.
  EXPECT_EQ(app.opened_in_browser(),
            (std::vector<std::string>{"https://example.org/a%20b?q=1#top", "http://example.org", "HTTPS://Example.org/",
                                      "https://user@example.org:8443/", "http://[::1]:8080/",
                                      "https://de.wikipedia.org/wiki/Straße",
                                      "mailto:someone@example.org?subject=Notes"}));

  // The failing answer from the fake browser passes through under the io code, with its message
  // unchanged.
  app.browser_answer = fail("Could not open the browser: no program opens https addresses.");
  EXPECT_EQ(open({{"url", "https://example.org/"}}), "io: Could not open the browser: no program opens https addresses.");
  // The key must be named url; an address key is ignored, so the url key is reported as missing.
  EXPECT_EQ(open({{"address", "https://example.org/"}}), "invalid_args: command open_in_browser missing required key url");
}

// What the page gets for a message, as the shell hands it on: the decoder's
// refusal, or the dispatcher's reply.
TEST_F(DispatcherTest, EveryHostileMessageIsAnsweredWithAMessage) {
  // Builds a read_note invoke whose folder value is levels nested arrays, for example "[[]]" for
  // 2.
  const auto deep_folder = [](size_t levels) {
    return R"({"kind":"invoke","cmd":"read_note","args":{"folder":)" + std::string(levels, '[') +
           std::string(levels, ']') + "}}";
  };
  struct Case {
    std::string message;
    std::string reply;
  };
  const std::string no_kind = "error: The page sent a message without a kind.";
  const std::string not_object = "error: The page sent a message that is not an object.";
  const std::string not_json = "error: The page sent a message that is not valid JSON.";
  const std::string too_deep = "error: The page sent a message nested more than 512 levels deep.";
  const std::string too_large =
      "error: The page sent a message over 41 MiB, which Fernleaf refuses: a note holds at most 20 MiB.";
  const std::string list_workspaces = R"({"kind":"invoke","cmd":"list_workspaces"})";
  // Padded with spaces (valid JSON) to `size` bytes.
  const auto padded = [](std::string message, size_t size) {
    message.resize(size, ' ');
    return message;
  };
  // The content is bytes 'x' characters, so the whole message is somewhat larger than bytes.
  const auto keep_draft = [](size_t bytes) {
    return R"({"kind":"invoke","cmd":"keep_draft","args":{"folder":"/n","path":"a.md","content":")" +
           std::string(bytes, 'x') + "\"}}";
  };
  // The order of the checks shows in which refusal wins. Size comes first, then whether the text
  // is JSON, then whether it is an object, then the kind, the command name and its length, and
  // whether args is an object. Only then do the dispatcher's own argument checks run. With 510
  // levels the depth is 512 and is accepted; 511 gives 513 and is refused. 100000 unclosed
  // brackets are refused as too deep rather than as invalid JSON. Kind matching is case-sensitive,
  // a 64-byte name still reaches the dispatcher, and destroy-window ignores cmd.
  const Case cases[] = {
      {R"({"kind":5})", no_kind},
      {R"({"kind":null})", no_kind},
      {R"({"kind":["invoke"]})", no_kind},
      {R"({"kind":{"kind":"invoke"}})", no_kind},
      {R"({"cmd":"list_workspaces"})", no_kind},
      {"5", not_object},
      {"null", not_object},
      {R"("invoke")", not_object},
      {R"([{"kind":"invoke","cmd":"list_workspaces"}])", not_object},
      {"", not_json},
      {R"({"kind":"invoke")", not_json},
      {R"({"kind":"invoke","cmd":"list_workspaces"} {})", not_json},
      {"{\"kind\":\"invoke\",\"cmd\":\"\xff\"}", not_json},
      {R"({"kind":"Invoke"})", R"(error: The page sent a message of unknown kind "Invoke".)"},
      {R"({"kind":"invoke"})", "error: The page sent a command without a name."},
      {R"({"kind":"invoke","cmd":5})", "error: The page sent a command without a name."},
      {R"({"kind":"invoke","cmd":["list_workspaces"]})", "error: The page sent a command without a name."},
      {R"({"kind":"invoke","cmd":"list_workspaces","args":5})",
       R"(error: The arguments of command "list_workspaces" must be an object.)"},
      {R"({"kind":"invoke","cmd":"switch_workspace","args":null})",
       R"(error: The arguments of command "switch_workspace" must be an object.)"},
      {R"({"kind":"invoke","cmd":"read_note","args":[["folder","/x"]]})",
       R"(error: The arguments of command "read_note" must be an object.)"},
      {R"({"kind":"invoke","cmd":"open_note","args":{}})", "error: Command open_note not found"},
      {R"({"kind":"invoke","cmd":"switch_workspace","args":{"path":5}})",
       "error: invalid args `path` for command `switch_workspace`: invalid type: integer `5`, expected a string"},
      {R"({"kind":"invoke","cmd":"list_notes","args":{"folder":{"path":"/x"},"query":""}})",
       "error: invalid args `folder` for command `list_notes`: invalid type: map, expected a string"},
      // 1 for the message, 1 for the arguments, the rest for the value.
      {deep_folder(510),
       "error: invalid args `folder` for command `read_note`: invalid type: sequence, expected a string"},
      {deep_folder(511), too_deep},
      {deep_folder(100000), too_deep},
      {R"({"kind":"invoke","cmd":"read_note","args":{"folder":)" + std::string(100000, '['), too_deep},
      // Brackets inside strings are text, not nesting.
      {R"({"kind":"invoke","cmd":"list_notes","args":{"folder":"/x","query":")" + std::string(1000, '[') +
           R"(\"{"}})",
       "error: Open a notes folder first."},
      {R"({"kind":"invoke","cmd":"list_workspaces"})", "[]"},
      {R"({"kind":"destroy-window","cmd":5})", "destroy-window"},
      // Size is judged first, whatever the message holds.
      {padded(list_workspaces, kMaxRequestBytes), "[]"},
      {padded(list_workspaces, kMaxRequestBytes + 1), too_large},
      {padded("", kMaxRequestBytes + 1), too_large},
      {padded("{", kMaxRequestBytes + 1), too_large},
      {R"({"kind":"invoke","cmd":")" + std::string(64, 'c') + "\"}",
       "error: Command " + std::string(64, 'c') + " not found"},
      {R"({"kind":"invoke","cmd":")" + std::string(65, 'c') + "\"}",
       "error: The page sent a command name longer than 64 bytes."},
      // A draft kept aside is a note's text, and no larger.
      {keep_draft(20 * 1024 * 1024 + 1), "error: This note exceeds the 20 MiB limit."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.substr(0, 120));
    // The result is either an error string or a request that holds one of two alternatives:
    // DestroyWindowRequest or InvokeRequest.
    auto request = decode_page_request(c.message);
    std::string reply;
    if (!request) {
      reply = "error: " + request.error();
    } else if (std::holds_alternative<DestroyWindowRequest>(*request)) {
      reply = "destroy-window";
    } else {
      // An invoke goes through the same call as the direct tests, so its reply reads exactly as
      // theirs would.
      const auto& invoke = std::get<InvokeRequest>(*request);
      reply = call(invoke.command, invoke.args);
    }
    EXPECT_EQ(reply, c.reply);
  }
}

// pick_folder throws instead of returning a Result, so the choose_workspace task fails with an
// exception rather than an error value.
class ThrowingChooser : public FakeAppHandle {
 public:
  using FakeAppHandle::FakeAppHandle;
  Result<std::optional<std::filesystem::path>> pick_folder(const std::string&) override {
    throw std::runtime_error("the chooser broke");
  }
};

class DispatcherFailuresTest : public ::testing::Test, protected TestBackend<ThrowingChooser> {};

// An exception that left a pool task or a responder would end the process.
TEST_F(DispatcherFailuresTest, WhatThrowsIsAnsweredOnceAndThePoolsLiveOn) {
  // The promise is held by shared_ptr, so it outlives this scope whichever thread the responder
  // runs on.
  auto chosen = std::make_shared<std::promise<std::string>>();
  ASSERT_TRUE(dispatcher.dispatch("choose_workspace", nlohmann::json::object(), [chosen](CommandReply reply) {
    chosen->set_value(reply.ok() ? reply->dump() : reply.error());
  }));
  // The exception's what() text comes back after "task failed abnormally: " as the one reply.
  EXPECT_EQ(chosen->get_future().get(), "task failed abnormally: the chooser broke");

  // A responder that throws, on the dispatching thread and on a pool thread.
  auto calls = std::make_shared<std::atomic<int>>(0);
  const Responder throwing = [calls](CommandReply) {
    ++*calls;
    throw std::runtime_error("the page is gone");
  };
  EXPECT_TRUE(dispatcher.dispatch("list_workspaces", nlohmann::json::object(), throwing));
  EXPECT_TRUE(dispatcher.dispatch("list_notes", {{"folder", "/x"}, {"query", ""}}, throwing));
  // One task throws a standard exception and the other throws a plain int; both pools must keep
  // running afterwards.
  runtime.spawn([] { throw std::logic_error("a task that throws"); });
  runtime.spawn_blocking([] { throw 42; });

  // Both commands still get their ordinary reply after the throws, which shows that the pools
  // still take and run work. The args hold the keys for both commands; keys a command does not use
  // are ignored.
  for (const char* command : {"list_notes", "read_note"}) {
    SCOPED_TRACE(command);
    auto later = std::make_shared<std::promise<std::string>>();
    ASSERT_TRUE(dispatcher.dispatch(command, {{"folder", "/x"}, {"query", ""}, {"path", "a.md"}},
                                    [later](CommandReply reply) { later->set_value(reply.error()); }));
    EXPECT_EQ(later->get_future().get(), "Open a notes folder first.");
  }
  // Waits at most 500 × 10 ms = 5 s, because the responder on the pool thread may run after this
  // point.
  for (int i = 0; i < 500 && calls->load() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Exactly 2: each throwing responder ran once and was not called again after it threw.
  EXPECT_EQ(calls->load(), 2);
}

}  // namespace
}  // namespace fernleaf
