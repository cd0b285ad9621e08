/*
 * Hashes bytes with OpenSSL's one-shot SHA-256 and spells the digest in lowercase hexadecimal.
 */
#include "files/revision.hpp"

#include <openssl/evp.h>

#include <stdexcept>

namespace fernleaf::files {

std::string revision(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // EVP_Digest fails only when the library cannot allocate its context.
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 digest failed");
  static constexpr char kHex[] = "0123456789abcdef";
  // Two digits per digest byte, high nibble first: byte 0xA7 becomes "a7", and 32 bytes give 64
  // characters.
  std::string out(2 * length, '0');
  for (unsigned int i = 0; i < length; ++i) {
    out[2 * i] = kHex[digest[i] >> 4];
    out[2 * i + 1] = kHex[digest[i] & 0x0F];
  }
  return out;
}

}  // namespace fernleaf::files
