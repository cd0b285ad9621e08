/*
 * Finds the embedded file for a requested path and unpacks its Brotli stream, failing when the
 * unpacked bytes do not match the recorded size.
 */
#include "shell/assets/embedded_assets.hpp"

#include <brotli/decode.h>

namespace fernleaf {
namespace {

const EmbeddedAsset* exact(std::span<const EmbeddedAsset> table, std::string_view path) {
  for (const auto& asset : table) {
    if (asset.path == path) return &asset;
  }
  return nullptr;
}

}  // namespace

const EmbeddedAsset* find_asset(std::span<const EmbeddedAsset> table, std::string_view path) {
  const std::string requested(path);
  // For "/notes" the candidates are "/notes", "/notes.html", "/notes/index.html" and
  // "/index.html", tried in that order with the first match winning.
  for (const std::string& candidate :
       {requested, requested + ".html", requested + "/index.html", std::string("/index.html")}) {
    if (const auto* asset = exact(table, candidate)) return asset;
  }
  return nullptr;
}

Result<std::string> decompress_asset(const EmbeddedAsset& asset) {
  // The buffer is exactly the recorded size, so a stream that unpacks to more fails and one that
  // unpacks to less is caught by the size comparison below.
  std::string out(asset.original_size, '\0');
  size_t decoded_size = out.size();
  const auto status = BrotliDecoderDecompress(asset.size, asset.data, &decoded_size,
                                              reinterpret_cast<uint8_t*>(out.data()));
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != asset.original_size) {
    return fail("The embedded asset " + std::string(asset.path) + " is damaged.");
  }
  return out;
}

}  // namespace fernleaf
