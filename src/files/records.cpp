/*
 * Turns the interface records into ordered JSON objects, so keys appear in the order of the
 * assignments below.
 */
#include "files/records.hpp"

#include "files/file_kinds.hpp"

namespace fernleaf::files {

nlohmann::ordered_json to_json(const Note& note) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["path"] = note.path;
  out["content"] = note.content;
  out["revision"] = note.revision;
  return out;
}

nlohmann::ordered_json to_json(const Entry& entry) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["path"] = entry.path;
  out["name"] = entry.name;
  // `kind` is worked out from the file name alone by `page_kind`; the entry does not store it.
  out["kind"] = page_kind(entry.name);
  out["modified"] = entry.modified;
  // Without a snippet the key is still written, as JSON null, while `matches` is then left out
  // entirely.
  out["snippet"] =
      entry.snippet ? nlohmann::ordered_json(*entry.snippet) : nlohmann::ordered_json();
  if (entry.snippet) out["matches"] = entry.matches;
  if (entry.conflict) {
    out["conflict_of"] = entry.conflict->original;
    out["conflict_date"] = entry.conflict->date;
  }
  return out;
}

nlohmann::ordered_json to_json(const Listing& listing) {
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();
  for (const Entry& entry : listing.entries) entries.push_back(to_json(entry));
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["entries"] = std::move(entries);
  // Warnings go out as an array of strings beside the entries, empty when there are none.
  out["warnings"] = listing.warnings;
  return out;
}

nlohmann::ordered_json to_json(const Asset& asset) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["path"] = asset.path;
  out["mime"] = asset.mime;
  out["data"] = asset.data;
  return out;
}

}  // namespace fernleaf::files
