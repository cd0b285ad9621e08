// Every test runs with its per-user state and data folders in a temporary
// folder of its own, so that no test writes into the home of whoever runs the
// tests (the temp journal of every file write lives there, and the desktop's
// trash under the data folder). Set before anything asks GLib, which reads
// the data folder once.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "temp_folder.hpp"

namespace fernleaf {
namespace {

class UserFolders : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::make_unique<TempFolder>();
    ::setenv("XDG_STATE_HOME", (*folder_ / "state").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (*folder_ / "data").c_str(), 1);
  }
  void TearDown() override { folder_.reset(); }

 private:
  std::unique_ptr<TempFolder> folder_;
};

[[maybe_unused]] ::testing::Environment* const kUserFolders =
    ::testing::AddGlobalTestEnvironment(new UserFolders);

}  // namespace
}  // namespace fernleaf
