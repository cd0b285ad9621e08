/*
 * Decodes the bytes of an inotify read into events and maps event flags to change kinds. Each
 * record is a fixed header followed by `len` name bytes, and parsing stops at the first record
 * that does not fit whole.
 */
#include "shell/watch/inotify_event.hpp"

#include <sys/inotify.h>

#include <cstring>

namespace fernleaf {

std::vector<InotifyEvent> parse_inotify_events(std::span<const std::byte> bytes) {
  std::vector<InotifyEvent> events;
  std::size_t offset = 0;
  while (bytes.size() - offset >= sizeof(inotify_event)) {
    // Copied out rather than cast: the caller's buffer need not be aligned.
    inotify_event header;
    std::memcpy(&header, bytes.data() + offset, sizeof header);
    const std::size_t name_start = offset + sizeof header;
    if (bytes.size() - name_start < header.len) break;
    // The name is NUL-padded up to `len` bytes.
    const char* name = reinterpret_cast<const char*>(bytes.data() + name_start);
    events.push_back({header.wd, header.mask, header.cookie, std::string(name, strnlen(name, header.len))});
    // Never passes bytes.size(), because the check above keeps name_start + len within it, so the
    // loop's subtraction cannot wrap.
    offset = name_start + header.len;
  }
  return events;
}

std::optional<ChangeKind> change_kind(std::uint32_t mask) {
  // The flags are tested in this order, so a mask carrying several takes the first matching kind:
  // IN_CREATE together with IN_ATTRIB gives Create.
  if (mask & (IN_ACCESS | IN_OPEN | IN_CLOSE_NOWRITE)) return ChangeKind::Access;
  if (mask & (IN_CREATE | IN_MOVED_TO)) return ChangeKind::Create;
  if (mask & (IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB)) return ChangeKind::Modify;
  if (mask & (IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF)) return ChangeKind::Remove;
  if (mask & (IN_Q_OVERFLOW | IN_UNMOUNT)) return ChangeKind::Other;
  return std::nullopt;
}

}  // namespace fernleaf
