// Percent decoding and UTF-8 repair of request paths, on any bytes. Decoding undoes the client's
// encoding; the repair gives valid UTF-8, keeps valid text as it is, and replaces each invalid
// sequence the way ICU does (one U+FFFD per maximal subpart).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>
#include <unicode/ustring.h>

#include "core/UriComponent.h"
#include "src/assets/PercentDecoding.h"

namespace {

using namespace quillmere;

void require(bool condition) {
  if (!condition) std::abort();
}

bool isValidUtf8(std::string_view text) {
  try {
    (void)nlohmann::json(std::string(text)).dump();
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

// ICU's reading of the bytes, each ill-formed sequence replaced, written back as UTF-8.
std::string repairedByIcu(std::string_view bytes) {
  std::u16string units(bytes.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &length, bytes.data(),
                       static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr, &status);
  require(U_SUCCESS(status));
  std::string out(static_cast<std::size_t>(length) * 3, '\0');
  int32_t written = 0;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &written, units.data(), length, &status);
  require(U_SUCCESS(status));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string decoded = percentDecode(bytes);
  require(decoded.size() <= bytes.size());
  if (bytes.find('%') == std::string_view::npos) require(decoded == bytes);
  require(percentDecode(encodeUriComponent(bytes)) == bytes);

  const std::string repaired = toValidUtf8(bytes);
  require(isValidUtf8(repaired));
  require(toValidUtf8(repaired) == repaired);
  if (isValidUtf8(bytes)) require(repaired == bytes);
  require(repaired == repairedByIcu(bytes));
  return 0;
}
