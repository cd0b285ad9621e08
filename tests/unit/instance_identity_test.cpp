#include "host/instance_identity.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace fernleaf {
namespace {

constexpr const char* kBase = "app.fernleaf.desktop";

TEST(InstanceIdentity, TheDefaultProfileKeepsTheApplicationIdAndEveryOtherFolderHasItsOwn) {
  const char* home_config = "/home/ada/.config";
  struct Case {
    const char* folder;
    bool is_default;
  } cases[] = {
      {"/home/ada/.config", true},
      {"/home/ada/.config/", true},
      {"/home/ada/./.config", true},
      {"/home/ada/other/../.config", true},
      {"/tmp/profile-b/.config", false},  // another HOME
      {"/srv/config", false},             // another XDG_CONFIG_HOME
      {"/home/ada/.config/nested", false},
      {"/home/ada", false},
  };
  std::set<std::string> others;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string id = instance_identity(kBase, c.folder, home_config);
    EXPECT_TRUE(g_application_id_is_valid(id.c_str())) << id;
    if (c.is_default) {
      EXPECT_EQ(id, kBase);
      continue;
    }
    EXPECT_EQ(id.rfind(std::string(kBase) + ".profile_", 0), 0u) << id;
    // The same folder names the same instance on every start.
    EXPECT_EQ(id, instance_identity(kBase, c.folder, home_config));
    others.insert(id);
  }
  EXPECT_EQ(others.size(), 4u) << "each other folder claims a name of its own";
  // The default is the account's own folder, not whichever one HOME names.
  EXPECT_NE(instance_identity(kBase, "/home/ada/.config", "/tmp/profile-b/.config"), kBase);
}

}  // namespace
}  // namespace fernleaf
