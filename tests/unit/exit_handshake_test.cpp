/*
 * Checks ExitHandshake::handle against a FakeShell that records each event it emits. While the
 * main window is open, each exit request is cancelled and one "request-close" event goes to the
 * page. Once the window is gone, the request passes with no event. Given a limit, requests stop
 * being cancelled once that much time has passed since the first one. Times are passed in
 * directly, so nothing sleeps.
 */
#include <gtest/gtest.h>

#include "host/exit_handshake.hpp"

namespace fernleaf {
namespace {

// has_window is true only for "main" while `window_open` is set. emit_then runs `taken` at once.
// The other overrides do nothing.
class FakeShell : public WindowShell {
 public:
  bool window_open = true;
  std::vector<std::string> emitted;

  bool emit(const std::string& event, const nlohmann::ordered_json& payload) override {
    emitted.push_back(event + " " + payload.dump());
    return true;
  }
  void emit_then(const std::string& event, const nlohmann::ordered_json& payload,
                 std::function<void()> taken) override {
    emit(event, payload);
    taken();
  }
  Result<std::filesystem::path> app_config_dir() override { return std::filesystem::path("/unused"); }
  Result<std::optional<std::filesystem::path>> pick_folder(const std::string&) override {
    return std::optional<std::filesystem::path>{};
  }
  void open_in_browser(const std::string&, std::function<void(Result<void>)>) override {}
  void set_command_handler(CommandHandler) override {}
  bool has_window(std::string_view label) const override { return window_open && label == "main"; }
  int run(ExitHandler) override { return 0; }
  void present(const std::string&) override {}
};

TEST(ExitHandshakeTest, EachRequestWithTheWindowOpenIsCancelledAndAsksThePageOnce) {
  FakeShell shell;
  ExitHandshake handshake;
  const auto start = ExitHandshake::Clock::now();
  ExitRequest first, second;
  handshake.handle(shell, first, start);
  EXPECT_TRUE(first.cancelled());
  EXPECT_EQ(shell.emitted, std::vector<std::string>{"request-close null"});
  // A second request 3 s later is cancelled again and sends its own event, which makes two in all.
  handshake.handle(shell, second, start + std::chrono::seconds(3));
  EXPECT_TRUE(second.cancelled());
  EXPECT_EQ(shell.emitted.size(), 2u);

  shell.window_open = false;
  ExitRequest last;
  handshake.handle(shell, last, start + std::chrono::seconds(4));
  EXPECT_FALSE(last.cancelled());
  EXPECT_EQ(shell.emitted.size(), 2u);
}

TEST(ExitHandshakeTest, APageThatNeverClosesTheWindowDoesNotHoldTheAppForever) {
  FakeShell shell;
  // With a 10 s limit: a request at 9 s after the first is still cancelled, and one at exactly 10
  // s passes.
  ExitHandshake handshake(std::chrono::seconds(10));
  const auto start = ExitHandshake::Clock::now();
  ExitRequest first, early, late;
  handshake.handle(shell, first, start);
  handshake.handle(shell, early, start + std::chrono::seconds(9));
  EXPECT_TRUE(early.cancelled());
  handshake.handle(shell, late, start + std::chrono::seconds(10));
  EXPECT_FALSE(late.cancelled());
}

}  // namespace
}  // namespace fernleaf
