#pragma once
// inotify(7) records as plain values, and what their flags mean to us. The
// kernel's flags stop here: everything past this border speaks ChangeKind.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/watch_notice.hpp"

namespace fernleaf {

struct InotifyEvent {
  int wd;
  std::uint32_t mask;
  std::uint32_t cookie;
  std::string name;  // empty when the event concerns the watched folder itself
};

// Splits the bytes of one read(2) on an inotify descriptor into events. A
// record cut short at the end of `bytes` is dropped.
std::vector<InotifyEvent> parse_inotify_events(std::span<const std::byte> bytes);

// The kind an event's flags stand for; nullopt when none of them is one we know.
std::optional<ChangeKind> change_kind(std::uint32_t mask);

}  // namespace fernleaf
