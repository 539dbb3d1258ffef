/*
 * Checks which addresses isPrivateOriginAddress counts as the application's own origin, the test
 * being on the origin and not on a mere prefix.
 */
#include "src/shell/NavigationLock.h"

#include <gtest/gtest.h>

#include <string_view>

namespace quillmere {
namespace {

struct AddressCase {
  std::string_view uri;
  bool allowed;
};

TEST(NavigationLock, AllowsOnlyThePrivateOrigin) {
  const AddressCase cases[] = {
      {"quillmere://app", true},
      {"quillmere://app/", true},
      {"quillmere://app/index.html", true},
      {"quillmere://app/?region=euw#top", true},
      {"quillmere://app?x", true},
      {"quillmere://app#x", true},
      {"quillmere://application/", false}, // another host that merely starts alike
      {"quillmere://app.evil/", false},
      {"quillmere://app:8080/", false},
      {"quillmere://app@evil/", false},
      {"quillmere://other/", false},
      {"quillmere:app", false},
      {"http://127.0.0.1:9/", false},
      {"https://example.com/quillmere://app/", false},
      {"about:blank", false},
      {"data:text/html,hi", false},
      {"", false},
  };
  for (const auto& [uri, allowed] : cases) EXPECT_EQ(isPrivateOriginAddress(uri), allowed) << uri;
}

} // namespace
} // namespace quillmere
