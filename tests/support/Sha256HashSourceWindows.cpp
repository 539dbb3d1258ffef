/*
 * Hashes the bytes with Windows CNG, encodes the digest with CryptoAPI and throws when a step
 * reports failure.
 */
#include "tests/support/Sha256HashSource.h"

#include <array>
#include <stdexcept>

#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>
#include <wincrypt.h>

namespace quillmere::testing {

std::string sha256HashSource(const std::vector<std::uint8_t>& bytes) {
  std::array<unsigned char, 32> digest{};
  BCRYPT_ALG_HANDLE sha256 = nullptr;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&sha256, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
    throw std::runtime_error("no SHA-256 provider");
  const NTSTATUS hashed = BCryptHash(sha256, nullptr, 0, const_cast<PUCHAR>(bytes.data()),
                                     static_cast<ULONG>(bytes.size()), digest.data(), digest.size());
  // Closed before the hash status is checked, so the throw below does not leak the provider
  // handle.
  BCryptCloseAlgorithmProvider(sha256, 0);
  if (!BCRYPT_SUCCESS(hashed)) throw std::runtime_error("BCryptHash failed");
  std::array<char, 64> base64{};
  // Holds the buffer's capacity on entry and the character count without the NUL on return. NOCRLF
  // keeps a line break out of the quoted result.
  DWORD length = base64.size();
  if (!CryptBinaryToStringA(digest.data(), digest.size(), CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF,
                            base64.data(), &length))
    throw std::runtime_error("CryptBinaryToStringA failed");
  return "'sha256-" + std::string(base64.data(), length) + "'";
}

} // namespace quillmere::testing
