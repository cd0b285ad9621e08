#pragma once
// What a folder watcher tells its owner: a change below the watched folder, or
// a failure while watching.

#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace fernleaf {

enum class ChangeKind { Any, Access, Create, Modify, Remove, Other };

struct ChangeNotice {
  ChangeKind kind;
  // Absolute paths, below the watched root as it was named when watching began.
  std::vector<std::filesystem::path> paths;
  // Changes were lost (the kernel's event queue overflowed): the whole tree
  // has to be looked at again. `paths` is empty then.
  bool rescan = false;

  bool operator==(const ChangeNotice&) const = default;
};

struct WatchError {
  std::string message;

  bool operator==(const WatchError&) const = default;
};

using WatchNotice = std::variant<ChangeNotice, WatchError>;
using WatchHandler = std::function<void(const WatchNotice&)>;

}  // namespace fernleaf
