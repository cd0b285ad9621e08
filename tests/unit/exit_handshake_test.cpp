#include <gtest/gtest.h>

#include "host/exit_handshake.hpp"

namespace fernleaf {
namespace {

class FakeShell : public WindowShell {
 public:
  bool window_open = true;
  std::vector<std::string> emitted;

  bool emit(const std::string& event, const nlohmann::ordered_json& payload) override {
    emitted.push_back(event + " " + payload.dump());
    return true;
  }
  Result<std::filesystem::path> app_config_dir() override { return std::filesystem::path("/unused"); }
  Result<std::optional<std::filesystem::path>> pick_folder(const std::string&) override {
    return std::optional<std::filesystem::path>{};
  }
  void set_command_handler(CommandHandler) override {}
  bool has_window(std::string_view label) const override { return window_open && label == "main"; }
  int run(ExitHandler) override { return 0; }
};

TEST(ExitHandshakeTest, EachRequestWithTheWindowOpenIsCancelledAndAsksThePageOnce) {
  FakeShell shell;
  ExitRequest first, second;
  handle_exit_request(shell, first);
  EXPECT_TRUE(first.cancelled());
  EXPECT_EQ(shell.emitted, std::vector<std::string>{"request-close null"});
  handle_exit_request(shell, second);
  EXPECT_TRUE(second.cancelled());
  EXPECT_EQ(shell.emitted.size(), 2u);

  shell.window_open = false;
  ExitRequest last;
  handle_exit_request(shell, last);
  EXPECT_FALSE(last.cancelled());
  EXPECT_EQ(shell.emitted.size(), 2u);
}

}  // namespace
}  // namespace fernleaf
