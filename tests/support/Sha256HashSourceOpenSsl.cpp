/*
 * Hashes the bytes in one call with OpenSSL and wraps the base64 text as a quoted source.
 */
#include "tests/support/Sha256HashSource.h"

#include <array>

#include <openssl/evp.h>

namespace quillmere::testing {

std::string sha256HashSource(const std::vector<std::uint8_t>& bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr);
  std::array<unsigned char, 64> base64{};
  // The 32-byte digest becomes 44 characters plus a terminating NUL; the returned length leaves
  // the NUL out.
  const auto length = EVP_EncodeBlock(base64.data(), digest.data(), static_cast<int>(size));
  return "'sha256-" +
         std::string(reinterpret_cast<const char*>(base64.data()), static_cast<std::size_t>(length)) + "'";
}

} // namespace quillmere::testing
