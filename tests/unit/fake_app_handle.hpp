#pragma once
// An AppHandle for tests: a configuration folder inside a temporary folder,
// recorded events, a scripted folder chooser and a recorded browser. The page takes each event
// at once unless `holding_events` is set; then `release_events` lets it take
// the ones sent so far.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/app_handle.hpp"

namespace fernleaf {

class FakeAppHandle : public AppHandle {
 public:
  explicit FakeAppHandle(std::filesystem::path config_home) : config_home_(std::move(config_home)) {}

  bool emit(const std::string& event, const nlohmann::ordered_json& payload) override {
    std::lock_guard lock(mutex_);
    events_.emplace_back(event, payload);
    return true;
  }

  void emit_then(const std::string& event, const nlohmann::ordered_json& payload,
                 std::function<void()> taken) override {
    emit(event, payload);
    {
      std::lock_guard lock(mutex_);
      if (holding_events) {
        held_.push_back(std::move(taken));
        return;
      }
    }
    taken();
  }

  // Returns how many events the page took.
  size_t release_events() {
    std::vector<std::function<void()>> held;
    {
      std::lock_guard lock(mutex_);
      held.swap(held_);
    }
    for (auto& taken : held) taken();
    return held.size();
  }

  Result<std::filesystem::path> app_config_dir() override { return config_home_ / "app.fernleaf.desktop"; }

  Result<std::optional<std::filesystem::path>> pick_folder(const std::string& title) override {
    last_title = title;
    return chooser_answer;
  }

  void open_in_browser(const std::string& address, std::function<void(Result<void>)> done) override {
    {
      std::lock_guard lock(mutex_);
      opened_.push_back(address);
    }
    done(browser_answer);
  }

  std::vector<std::string> opened_in_browser() {
    std::lock_guard lock(mutex_);
    return opened_;
  }

  std::vector<std::pair<std::string, nlohmann::ordered_json>> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

  std::filesystem::path registry_file() const { return config_home_ / "app.fernleaf.desktop" / "workspace.json"; }

  Result<std::optional<std::filesystem::path>> chooser_answer = std::optional<std::filesystem::path>{};
  std::string last_title;
  Result<void> browser_answer;
  bool holding_events = false;  // set before events are sent

 private:
  std::filesystem::path config_home_;
  std::mutex mutex_;
  std::vector<std::pair<std::string, nlohmann::ordered_json>> events_;
  std::vector<std::function<void()>> held_;
  std::vector<std::string> opened_;
};

}  // namespace fernleaf
