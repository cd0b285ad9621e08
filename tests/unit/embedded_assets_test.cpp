/*
 * Checks find_asset's lookup of request paths in a table of embedded assets, including its
 * fallbacks. It also checks decompress_asset on Brotli data that the test compresses itself with
 * the Brotli encoder, both whole and cut short.
 */
#include <gtest/gtest.h>

#include <brotli/encode.h>

#include "shell/assets/embedded_assets.hpp"

namespace fernleaf {
namespace {

TEST(EmbeddedAssetsTest, UnknownPathsFallBackInOrderThenToTheEntryDocument) {
  // Every entry points at this one-byte array with a size of 0, because the lookup test only reads
  // paths.
  static const unsigned char kNone[] = {0};
  const EmbeddedAsset table[] = {
      {"/index.html", "text/html", kNone, 0, 0},
      {"/about.html", "text/html", kNone, 0, 0},
      {"/guide/index.html", "text/html", kNone, 0, 0},
      {"/assets/index-abc.js", "text/javascript", kNone, 0, 0},
  };
  struct Case {
    const char* request;
    const char* served;
  };
  // Fallback order the cases show: the exact path, then the path plus ".html", then the path plus
  // "/index.html". The root and unknown paths end at "/index.html". An empty table gives null.
  const Case cases[] = {
      {"/assets/index-abc.js", "/assets/index-abc.js"},
      {"/about", "/about.html"},
      {"/guide", "/guide/index.html"},
      {"/", "/index.html"},
      {"/assets/missing.js", "/index.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    const auto* asset = find_asset(table, c.request);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->path, c.served);
  }
  EXPECT_EQ(find_asset(std::span<const EmbeddedAsset>(), "/index.html"), nullptr);
}

TEST(EmbeddedAssetsTest, DecompressesAndRefusesDamagedData) {
  const std::string original = "<!doctype html><title>Fernleaf</title>";
  // BrotliEncoderMaxCompressedSize gives an upper bound. `size` goes in as the buffer's capacity
  // and comes back as the compressed length.
  std::string compressed(BrotliEncoderMaxCompressedSize(original.size()), '\0');
  size_t size = compressed.size();
  ASSERT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, original.size(),
                                    reinterpret_cast<const uint8_t*>(original.data()), &size,
                                    reinterpret_cast<uint8_t*>(compressed.data())));
  const auto* bytes = reinterpret_cast<const unsigned char*>(compressed.data());
  EXPECT_EQ(*decompress_asset({"/index.html", "text/html", bytes, size, original.size()}), original);
  // Half of the stream must fail outright rather than yield partial text.
  EXPECT_FALSE(decompress_asset({"/index.html", "text/html", bytes, size / 2, original.size()}).ok());
}

}  // namespace
}  // namespace fernleaf
