/*
 * Hashes a script with OpenSSL and wraps the Base64 digest as a policy source.
 */
#include "ScriptDigest.h"

#include <array>
#include <stdexcept>

#include <openssl/evp.h>

namespace quillmere::packer {

std::string scriptHashSource(std::span<const std::uint8_t> script) {
  // Sized for the largest OpenSSL digest; SHA-256 fills 32 bytes of it.
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int digestSize = 0;
  if (EVP_Digest(script.data(), script.size(), digest.data(), &digestSize, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("cannot compute a SHA-256 digest");
  }
  // Base64 of n bytes takes 4 * ceil(n / 3) characters plus the terminating zero.
  std::array<unsigned char, 4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1> base64{};
  // The returned length leaves out the terminating zero: 32 bytes give 44 characters.
  const int length = EVP_EncodeBlock(base64.data(), digest.data(), static_cast<int>(digestSize));
  return "'sha256-" +
         std::string(reinterpret_cast<const char*>(base64.data()), static_cast<std::size_t>(length)) + "'";
}

} // namespace quillmere::packer
