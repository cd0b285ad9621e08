#pragma once
// A file's kind comes from the extension of its final path component alone,
// with ASCII letter case ignored: md and markdown are notes; pdf, svg, png,
// jpg and jpeg are assets; everything else is invisible to the store.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fernleaf::files {

enum class FileKind { Other, Note, Asset };

// The kind of the final component of a path given as raw bytes; cheaper than
// building a std::filesystem::path for every file of a walk.
FileKind kind_of(std::string_view path);

// What a listing entry tells the page: "markdown", "pdf" or "image"; empty
// for every other file. A name whose only "." leads it (".md") has no
// extension, so it is no note.
std::string_view page_kind(std::string_view path);

// True for a note (".md" or ".markdown").
bool markdown(const std::filesystem::path& path);

// "application/pdf", "image/svg+xml", "image/png" or "image/jpeg" for an
// asset; none for every other file.
std::optional<std::string> asset_mime(const std::filesystem::path& path);

}  // namespace fernleaf::files
