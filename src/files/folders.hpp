#pragma once
// Folders of the notes folder: making one, and telling how many files one
// holds (the notes, PDFs and images a listing would show below it), which a
// confirmation before deleting it names.

#include <cstddef>
#include <filesystem>
#include <string>

#include "support/result.hpp"

namespace fernleaf::files {

// A new, empty folder at `relative`, whose parent exists; nothing of that
// name may exist. Answers its absolute place (for the record of own writes).
// Failures: "Choose a valid cross-platform filename.", the path rules'
// messages, "Cannot create folder <relative>: something of that name is
// already there."
Result<std::filesystem::path> create_folder(const std::filesystem::path& root, const std::string& relative);

// How many notes, PDFs and images lie in the folder at `relative` and below
// it, counted as a listing counts them (links not followed, the folders a
// listing skips left out).
Result<size_t> count_files(const std::filesystem::path& root, const std::string& relative);

}  // namespace fernleaf::files
