#include "files/sync_tool_names.hpp"

#include <array>

namespace fernleaf::files {
namespace {

bool digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool upper_letters_or_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// "YYYY-MM-DD" at the start of `text`.
bool dashed_date(std::string_view text) {
  return text.size() >= 10 && digits(text.substr(0, 4)) && text[4] == '-' && digits(text.substr(5, 2)) &&
         text[7] == '-' && digits(text.substr(8, 2));
}

// The name split before its extension: "Plan" and ".md" for "Plan.md". A
// leading "." does not start an extension.
struct Split {
  std::string_view stem;
  std::string_view extension;  // with its "."; empty when there is none
};
Split split_extension(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {name, {}};
  return {name.substr(0, dot), name.substr(dot)};
}

// Syncthing: "STEM.sync-conflict-YYYYMMDD-HHMMSS-DEVICE" (DEVICE: the short
// device ID, upper-case letters and digits).
std::optional<ConflictName> syncthing_copy(const Split& split) {
  constexpr std::string_view kMarker = ".sync-conflict-";
  const size_t at = split.stem.rfind(kMarker);
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  const std::string_view rest = split.stem.substr(at + kMarker.size());
  // YYYYMMDD-HHMMSS-DEVICE
  if (rest.size() < 17 || !digits(rest.substr(0, 8)) || rest[8] != '-' || !digits(rest.substr(9, 6)) ||
      rest[15] != '-' || !upper_letters_or_digits(rest.substr(16))) {
    return std::nullopt;
  }
  std::string date = std::string(rest.substr(0, 4)) + "-" + std::string(rest.substr(4, 2)) + "-" +
                     std::string(rest.substr(6, 2));
  return ConflictName{std::string(split.stem.substr(0, at)) + std::string(split.extension), std::move(date)};
}

// Nextcloud, ownCloud and Dropbox: "STEM (WHO conflicted copy DATE REST)",
// where WHO is empty (Nextcloud) or someone's or some machine's name ending
// in "'s " (Dropbox), and REST is empty, " HHMMSS" (Nextcloud) or " (N)"
// (Dropbox's numbered copies).
std::optional<ConflictName> conflicted_copy(const Split& split) {
  constexpr std::string_view kMarker = "conflicted copy ";
  const std::string_view stem = split.stem;
  if (stem.empty() || stem.back() != ')') return std::nullopt;
  const size_t marker = stem.rfind(kMarker);
  if (marker == std::string_view::npos) return std::nullopt;
  // The "(" that opens the remark: the last " (" before the marker.
  const size_t open = stem.rfind(" (", marker);
  if (open == std::string_view::npos || open == 0) return std::nullopt;
  const std::string_view who = stem.substr(open + 2, marker - open - 2);
  static constexpr std::array<std::string_view, 2> kPossessive{"'s ", "\u2019s "};
  bool who_ok = who.empty();
  for (const std::string_view ending : kPossessive)
    if (who.size() > ending.size() && who.ends_with(ending)) who_ok = true;
  if (!who_ok) return std::nullopt;

  std::string_view rest = stem.substr(marker + kMarker.size());
  rest.remove_suffix(1);  // the closing ")"
  if (!dashed_date(rest)) return std::nullopt;
  const std::string_view date = rest.substr(0, 10);
  rest.remove_prefix(10);
  const bool plain = rest.empty();
  const bool with_time = rest.size() == 7 && rest[0] == ' ' && digits(rest.substr(1));
  const bool numbered = rest.size() >= 4 && rest.starts_with(" (") && rest.back() == ')' &&
                        digits(rest.substr(2, rest.size() - 3));
  if (!plain && !with_time && !numbered) return std::nullopt;
  return ConflictName{std::string(stem.substr(0, open)) + std::string(split.extension), std::string(date)};
}

}  // namespace

std::optional<ConflictName> conflict_copy_name(std::string_view name) {
  // Nearly every name holds neither marker: one search says so.
  if (name.find("conflict") == std::string_view::npos) return std::nullopt;
  const Split split = split_extension(name);
  if (auto copy = syncthing_copy(split)) return copy;
  return conflicted_copy(split);
}

bool sync_temp_file_name(std::string_view name) {
  if (!name.ends_with(".tmp")) return false;
  for (const std::string_view prefix : {std::string_view(".syncthing."), std::string_view("~syncthing~")})
    if (name.size() > prefix.size() + 4 && name.starts_with(prefix)) return true;
  return false;
}

}  // namespace fernleaf::files
