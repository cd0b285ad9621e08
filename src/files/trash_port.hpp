#pragma once
// What the store needs from the desktop's trash: moving a checked file or
// folder into it, and finding it there again to put it back. The platform
// implements it (the freedesktop trash through GIO on Linux); the store does
// the checks before and the move back itself, descriptor-relative, so that
// nothing is put back over a name that was taken meanwhile.

#include <filesystem>
#include <string>
#include <string_view>

#include "support/fd.hpp"
#include "support/result.hpp"
#include "support/system_calls.hpp"

namespace fernleaf::files {

// A trashed file or folder, found: the trash's folder of files held open and
// its name there, and its record beside it (the trash's info folder and the
// record's name).
struct TrashedItem {
  Fd files;
  std::string name;
  Fd info;
  std::string info_name;
};

class TrashPort {
 public:
  virtual ~TrashPort() = default;

  // Moves the file or folder at `absolute` (canonical) to the trash and
  // answers its name there, found by `identity` (so that what was checked is
  // what is named); empty when it was trashed but cannot be found. Failures:
  // code NoTrash when the file system has no trash (nothing was moved),
  // otherwise the platform's text.
  virtual Result<std::string> trash(const std::filesystem::path& absolute, const sys::FileIdentity& identity) = 0;

  // The item `name` in the trash that would hold `absolute`, when its record
  // says it came from `absolute`. Failure: code NotFound when the trash no
  // longer holds it.
  virtual Result<TrashedItem> find(const std::filesystem::path& absolute, std::string_view name) = 0;

  // Drops the record of an item that went back where it came from.
  virtual Result<void> forget(const TrashedItem& item) = 0;
};

}  // namespace fernleaf::files
