#pragma once
// Reading PDFs and images for the read-only viewers: the note path rules with
// the kind test first, messages that speak of files, and a 50 MiB bound.

#include <filesystem>
#include <string>

#include "files/path_rules.hpp"
#include "files/records.hpp"
#include "support/result.hpp"

namespace fernleaf::files {

// The path rules' messages for a PDF or image.
inline constexpr Wording kAssetWording{"Use a relative file path inside your notes folder.",
                                       "Symbolic-link files are not supported."};

// The whole file at `relative` below `root`, Base64-encoded without line
// breaks, with the MIME type its extension gives.
Result<Asset> read_asset(const std::filesystem::path& root, const std::string& relative);

}  // namespace fernleaf::files
