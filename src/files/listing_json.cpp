/*
 * Writes a listing's JSON text by appending into one string. listing_json first estimates the
 * final size from each selected file's path and snippet and from the warnings, reserves it, then
 * writes the entries array, one append_entry_json call per file, followed by the warnings array.
 * Each entry reads its path, name, modified time and any conflict from the walk by the file's
 * index.
 */
#include "files/listing_json.hpp"

#include <charconv>

#include "files/file_kinds.hpp"
#include "support/json_text.hpp"

namespace fernleaf::files {
namespace {

void append_number(std::string& out, uint64_t value) {
  // 24 bytes hold the 20 digits of the largest uint64_t, so to_chars cannot run out of room; its
  // ptr marks the end of the digits.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

void append_entry_json(std::string& out, const WalkSnapshot& walk, const Selection::File& file) {
  // A walk's paths are valid UTF-8 (see WalkSnapshot).
  out += "{\"path\":";
  append_valid_json_string(out, walk.path(file.index));
  out += ",\"name\":";
  append_valid_json_string(out, walk.name(file.index));
  out += ",\"kind\":\"";
  out += page_kind(walk.name(file.index));
  out += "\",\"modified\":";
  append_number(out, walk.modified(file.index));
  out += ",\"snippet\":";
  // A file without a snippet gets "snippet":null and no "matches" key at all.
  if (file.snippet) {
    append_json_string(out, *file.snippet);
    out += ",\"matches\":";
    append_number(out, file.matches);
  } else {
    out += "null";
  }
  if (const auto* conflict = walk.conflict(file.index)) {
    out += ",\"conflict_of\":";
    append_valid_json_string(out, walk.path(conflict->original));
    out += ",\"conflict_date\":\"";
    out += conflict->date;
    out.push_back('"');
  }
  out.push_back('}');
}

std::string listing_json(const Selection& selection) {
  const WalkSnapshot& walk = *selection.walk;
  // Room for every entry as a rule, so that the text seldom has to grow.
  size_t size = 32;
  for (const Selection::File& file : selection.files) {
    // Doubled sizes leave room for escapes: a 10-byte path with a 40-byte snippet adds 64 + 20 +
    // 80 = 164 bytes.
    size += 64 + 2 * walk.path(file.index).size() + (file.snippet ? 2 * file.snippet->size() : 0);
  }
  for (const std::string& warning : selection.warnings) size += 8 + 2 * warning.size();
  std::string out;
  out.reserve(size);

  out += "{\"entries\":[";
  for (size_t i = 0; i < selection.files.size(); ++i) {
    const Selection::File& file = selection.files[i];
    if (i != 0) out.push_back(',');
    append_entry_json(out, walk, file);
  }
  out += "],\"warnings\":[";
  for (size_t i = 0; i < selection.warnings.size(); ++i) {
    if (i != 0) out.push_back(',');
    append_json_string(out, selection.warnings[i]);
  }
  out += "]}";
  return out;
}

}  // namespace fernleaf::files
