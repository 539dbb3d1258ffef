/*
 * Passes JSON messages to externalAddressOf, which returns the address to open or an empty
 * optional. The message must have the right type and a string address, and the address must have
 * an accepted scheme, a proper form and a bounded length.
 */
#include "src/shell/LinkOpener.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmere {
namespace {

// The address is pasted in without escaping, so a backslash in it is read by the JSON parser: the
// case ending in "\\t" arrives as a tab.
std::string message(const std::string& url) {
  return R"({"type":"openExternal","url":")" + url + R"("})";
}

// The scheme is matched without regard to case, yet the address comes back exactly as it was sent.
TEST(LinkOpener, AcceptsTheFourExternalSchemes) {
  for (const std::string url : {"https://example.com/a?b=c#d", "http://example.com/",
                                "mailto:someone@example.com", "tel:+4912345", "HTTPS://EXAMPLE.COM/"}) {
    EXPECT_EQ(externalAddressOf(message(url)), url) << url;
  }
}

// Besides the other schemes, "https:example.com" fails for its missing slashes and "mailto:" for
// having nothing after the colon.
TEST(LinkOpener, RefusesOtherSchemesAndMalformedAddresses) {
  for (const std::string url : {"ftp://example.com/", "file:///etc/passwd", "javascript:alert(1)",
                                "quillmere://app/", "data:text/html,x", "https:example.com", "mailto:",
                                "no-scheme", "", "https://example.com/a b", "https://example.com/\\t"}) {
    EXPECT_EQ(externalAddressOf(message(url)), std::nullopt) << url;
  }
}

TEST(LinkOpener, RefusesMessagesOfAnotherShape) {
  for (const std::string text :
       {R"("https://example.com/")", R"({"type":"open","url":"https://example.com/"})",
        R"({"url":"https://example.com/"})", R"({"type":"openExternal","url":42})",
        R"({"type":"openExternal"})", R"([1,2])", "not json", ""}) {
    EXPECT_EQ(externalAddressOf(text), std::nullopt) << text;
  }
}

TEST(LinkOpener, BoundsTheAddressLength) {
  const std::string prefix = "https://example.com/";
  // The fill makes up the rest after the 20 characters of the prefix, so this address has exactly
  // the greatest length, which is still accepted. One more character is refused.
  const std::string longest = prefix + std::string(kMaxExternalAddressLength - prefix.size(), 'a');
  EXPECT_EQ(externalAddressOf(message(longest)), longest);
  EXPECT_EQ(externalAddressOf(message(longest + "a")), std::nullopt);
}

} // namespace
} // namespace quillmere
