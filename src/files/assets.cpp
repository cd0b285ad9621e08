/*
 * Reads a PDF or image below the notes folder and returns it for the viewer, Base64-encoded. The
 * extension is checked first, so an unsupported name fails before the disk is touched. The path
 * rules then place the name, and the file is opened inside its held folder without following a
 * final link. read_bounded reads at most one byte past the 50 MiB limit.
 */
#include "files/assets.hpp"

#include <openssl/evp.h>
#include <sys/stat.h>

#include "files/bounded_read.hpp"
#include "files/file_kinds.hpp"
#include "files/limits.hpp"
#include "files/path_rules.hpp"
#include "support/system_calls.hpp"

namespace fernleaf::files {
namespace {

// RFC 4648 standard alphabet with "=" padding; EVP_EncodeBlock writes no line
// breaks (unlike the EVP_Encode* streaming calls).
std::string base64(std::string_view bytes) {
  // Four characters for each started group of three bytes, plus one for the NUL that
  // EVP_EncodeBlock appends; 4 input bytes give 4 * 2 + 1 = 9.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()));
  // Drops that NUL, because `written` counts only the encoded characters.
  out.resize(static_cast<size_t>(written));
  return out;
}

}  // namespace

Result<Asset> read_asset(const std::filesystem::path& root, const std::string& relative) {
  auto mime = asset_mime(relative);
  if (!mime) return fail(ErrorCode::Unsupported, "Choose a PDF, SVG, PNG or JPEG file.");
  auto place = locate_entry(root, relative, Existing::Required, kAssetWording);
  if (!place) return place.failure();
  auto file = open_for_reading(place->folder, place->name);
  // With O_NOFOLLOW, ELOOP means the final name is a symbolic link.
  if (!file && file.os_error() == ELOOP) return fail(ErrorCode::Unsupported, std::string(kAssetWording.link));
  if (!file) return file.failure();
  std::string bytes;
  auto size = read_bounded(*file, kAssetLimit, bytes);
  if (!size) return size.failure();
  // A size above the limit means the extra byte was read.
  if (*size > kAssetLimit) return fail(ErrorCode::TooLarge, "This file exceeds the 50 MiB viewer limit.");
  return Asset{relative, std::move(*mime), base64(std::string_view(bytes.data(), *size))};
}

}  // namespace fernleaf::files
