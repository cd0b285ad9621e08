/*
 * Tests read_asset on a temporary folder. Accepted files return the path as sent, a MIME type
 * picked from the extension in any letter case, and the bytes as Base64. A file of exactly the 50
 * MiB limit is encoded whole and one byte more is refused. Each kind of refused path yields one
 * fixed message.
 */
#include "files/assets.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "temp_folder.hpp"

namespace fernleaf::files {
namespace {

namespace fs = std::filesystem;

// 50 MiB, 52428800 bytes, the limit the error message names.
constexpr size_t kLimit = 50 * 1024 * 1024;

TEST(ReadAsset, ReturnsTheBytesInBase64WithTheMimeOfTheExtension) {
  TempFolder root;
  root.write("Diagram.SVG", "<svg/>");
  // An empty file is accepted and gives empty data.
  root.write("empty.png", "");
  root.write("three.jpg", "abc");
  // The length constructor keeps the leading NUL byte, where a plain literal would end at it.
  root.write("four.JPEG", std::string("\x00\xFF\xFE\x01", 4));
  root.write("scan.pdf", "\x89PNG");  // content is never inspected
  root.write("sub/dir/a.png", "Man");
  struct Case {
    const char* relative;
    const char* mime;
    const char* data;
  } cases[] = {
      {"Diagram.SVG", "image/svg+xml", "PHN2Zy8+"}, {"empty.png", "image/png", ""},
      {"three.jpg", "image/jpeg", "YWJj"},          {"four.JPEG", "image/jpeg", "AP/+AQ=="},
      {"scan.pdf", "application/pdf", "iVBORw=="},  {"sub//dir/./a.png", "image/png", "TWFu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relative);
    auto asset = read_asset(root.path(), c.relative);
    ASSERT_TRUE(asset.ok()) << asset.error();
    // The path comes back exactly as sent: "sub//dir/./a.png" keeps its double slash and dot.
    EXPECT_EQ(asset->path, c.relative);
    EXPECT_EQ(asset->mime, c.mime);
    EXPECT_EQ(asset->data, c.data);
  }
}

TEST(ReadAsset, EncodesLargeFilesWithoutLineBreaksUpToTheLimit) {
  TempFolder root;
  root.write("full.pdf", "");
  // resize_file pads with zero bytes without writing 50 MiB by hand.
  fs::resize_file(root / "full.pdf", kLimit);
  root.write("over.pdf", "");
  fs::resize_file(root / "over.pdf", kLimit + 1);

  auto full = read_asset(root.path(), "full.pdf");
  ASSERT_TRUE(full.ok()) << full.error();
  // Four characters per three bytes, rounded up: 52428802 / 3 = 17476267 groups, 69905068
  // characters.
  EXPECT_EQ(full->data.size(), (kLimit + 2) / 3 * 4);
  // Zero bytes encode as 'A', so a single line break anywhere would fail this check and the size
  // check.
  EXPECT_TRUE(
      std::all_of(full->data.begin(), full->data.end() - 4, [](char c) { return c == 'A'; }));
  EXPECT_EQ(full->data.substr(full->data.size() - 4), "AAA=");  // 52428800 = 3k + 2

  auto over = read_asset(root.path(), "over.pdf");
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), "This file exceeds the 50 MiB viewer limit.");
}

TEST(ReadAsset, RefusesWithFileMessages) {
  TempFolder base;
  // The notes folder is a subfolder, so outside.pdf lies beside it, reachable by ".." or a link.
  const fs::path root = base.folder("notes");
  base.write("notes/inside.pdf", "x");
  base.write("outside.pdf", "x");
  base.folder("notes/Album.png");
  base.fifo("notes/stream.pdf");  // must not wait for a writer
  fs::create_symlink(root / "inside.pdf", root / "link.pdf");
  // Both are links; the expected messages tell one leaving the folder apart from one staying
  // inside it.
  fs::create_symlink(base / "outside.pdf", root / "escape.pdf");
  struct Case {
    const char* relative;
    const char* error;
  } cases[] = {
      {"notes.md", "Choose a PDF, SVG, PNG or JPEG file."},
      {"picture.gif", "Choose a PDF, SVG, PNG or JPEG file."},
      {"no-extension", "Choose a PDF, SVG, PNG or JPEG file."},
      {"../outside.pdf", "Use a relative file path inside your notes folder."},
      {"/etc/a.png", "Use a relative file path inside your notes folder."},
      {"./inside.pdf", "Use a relative file path inside your notes folder."},
      {"a\\b.png", "Use a relative file path inside your notes folder."},
      {"gone.pdf", "Cannot access gone.pdf: No such file or directory (os error 2)"},
      {"escape.pdf", "This path points outside your notes folder."},
      {"link.pdf", "Symbolic-link files are not supported."},
      {"Album.png", "This is not a regular file."},
      {"stream.pdf", "This is not a regular file."},
  };
  // The name's extension is ".png", so the kind check passes; the expected refusal is the system's
  // invalid-argument error, quoting the name with its NUL.
  const std::string with_nul("inside.pdf\0.png", 15);
  auto cut = read_asset(root, with_nul);
  ASSERT_FALSE(cut.ok());
  EXPECT_EQ(cut.error(), "Cannot access " + with_nul + ": Invalid argument (os error 22)");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relative);
    auto asset = read_asset(root, c.relative);
    ASSERT_FALSE(asset.ok());
    EXPECT_EQ(asset.error(), c.error);
  }
}

}  // namespace
}  // namespace fernleaf::files
