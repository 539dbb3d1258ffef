/*
 * Checks parsePageMessage, which turns a JSON string from the page into one typed message or into
 * nothing. One table pairs strings with the exact message expected, and the other lists strings
 * that must give no value. Size limits are taken from the kMax constants and are tried both at the
 * limit and one byte beyond it, so the cases follow when a limit changes.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/PageMessage.h"

namespace quillmere::page {
namespace {

// Each x is one byte, so n is also the size in bytes. The parentheses select the
// count-and-character constructor; braces would be read as a list of characters.
std::string repeated(std::size_t n) {
  return std::string(n, 'x');
}

TEST(PageMessage, ReadsEveryMessageTheBridgeSends) {
  struct Case {
    std::string json;
    PageMessage expected;
  };
  const Case cases[] = {
      {R"({"type":"ready","storedRegion":"kr"})", Ready{"kr"}},
      {R"({"type":"ready","storedRegion":null})", Ready{}},
      {R"({"type":"ready"})", Ready{}},
      {R"({"type":"input","id":"riot-id","value":"Vorin#KR1"})", Input{"riot-id", "Vorin#KR1"}},
      {R"({"type":"change","id":"region","value":"na1"})", Change{"region", "na1"}},
      {R"({"type":"submit","text":"  Vorin # KR1 ","region":"euw1"})", Submit{"  Vorin # KR1 ", "euw1"}},
      {R"({"type":"click","action":"refresh","extra":[1,2]})", Click{"refresh"}},
      {R"({"type":"click","action":"toggle-match","value":"EUW1_7001"})", Click{"toggle-match", "EUW1_7001"}},
      {R"({"type":"click","action":"look-up","value":")" + repeated(kMaxValueBytes) + R"("})",
       Click{"look-up", repeated(kMaxValueBytes)}},
      {R"({"type":"emblemError","queue":"solo","tier":"gold"})", EmblemError{RankedQueue::SoloDuo, "gold"}},
      {R"({"type":"emblemError","queue":"flex","tier":"wood"})", EmblemError{RankedQueue::Flex, "wood"}},
      {R"({"type":"input","id":"riot-id","value":"\u00e9\"<b>"})", Input{"riot-id", "\xc3\xa9\"<b>"}},
      // Limits are inclusive.
      {R"({"type":"input","id":"riot-id","value":")" + repeated(kMaxTextBytes) + R"("})",
       Input{"riot-id", repeated(kMaxTextBytes)}},
      {R"({"type":"click","action":")" + repeated(kMaxNameBytes) + R"("})", Click{repeated(kMaxNameBytes)}},
      // A text the page clipped to the bound says so.
      {R"({"type":"input","id":"riot-id","value":"Vorin","clipped":true})",
       Input{"riot-id", "Vorin", TextFit::Clipped}},
      {R"({"type":"submit","text":"Vorin","region":"kr","clipped":true})",
       Submit{"Vorin", "kr", TextFit::Clipped}},
      {R"({"type":"submit","text":"Vorin","region":"kr","clipped":false})", Submit{"Vorin", "kr"}},
      // A stored value too long to be a region reads as nothing stored.
      {R"({"type":"ready","storedRegion":")" + repeated(kMaxNameBytes + 1) + R"("})", Ready{}},
  };
  for (const Case& c : cases) {
    auto message = parsePageMessage(c.json);
    // Stops before the optional is dereferenced below, and prints the JSON to identify the case.
    ASSERT_TRUE(message.has_value()) << c.json;
    EXPECT_EQ(*message, c.expected) << c.json;
  }
}

TEST(PageMessage, DropsAnythingElse) {
  // Apart from broken JSON, these break one rule each: the top level must be an object, type and
  // queue are matched with their case, and required members must be present with the right type.
  // An overlong region is dropped here, though an overlong storedRegion is merely ignored. The
  // padded click would be valid but for its total size.
  const std::string cases[] = {
      "",
      "not json",
      R"({"type":"click","action":"refresh")",
      R"("click")",
      R"([{"type":"click","action":"refresh"}])",
      R"({})",
      R"({"type":5})",
      R"({"type":"navigate","url":"https://example.com"})",
      R"({"type":"Click","action":"refresh"})",
      R"({"type":"ready","storedRegion":5})",
      R"({"type":"input","id":"riot-id"})",
      R"({"type":"input","id":7,"value":"x"})",
      R"({"type":"change","id":"region","value":{"v":"kr"}})",
      R"({"type":"submit","text":null,"region":"euw1"})",
      R"({"type":"submit","text":"Vorin#KR1"})",
      R"({"type":"click","action":["refresh"]})",
      R"({"type":"click","action":"look-up","value":7})",
      R"({"type":"click","action":"look-up","value":")" + repeated(kMaxValueBytes + 1) + R"("})",
      R"({"type":"submit","text":"a#b","region":"kr","clipped":"yes"})",
      R"({"type":"emblemError","queue":"solo","tier":true})",
      R"({"type":"emblemError","tier":"gold"})",
      R"({"type":"emblemError","queue":"Solo","tier":"gold"})",
      R"({"type":"emblemError","queue":"tft","tier":"gold"})",
      R"({"type":"emblemError","queue":0,"tier":"gold"})",
      R"({"type":"emblemError","queue":"flex","tier":")" + repeated(kMaxNameBytes + 1) + R"("})",
      R"({"type":"input","id":"riot-id","value":")" + repeated(kMaxTextBytes + 1) + R"("})",
      R"({"type":"input","id":")" + repeated(kMaxNameBytes + 1) + R"(","value":"x"})",
      R"({"type":"submit","text":"a#b","region":")" + repeated(kMaxNameBytes + 1) + R"("})",
      R"({"type":"click","action":"refresh","pad":")" + repeated(kMaxMessageBytes) + R"("})",
      std::string(100000, '['),
  };
  for (const std::string& json : cases) {
    // Prints at most 120 characters, because some cases are very long; substr stops at the end of
    // shorter strings, the empty one included.
    EXPECT_FALSE(parsePageMessage(json).has_value()) << json.substr(0, 120);
  }
}

} // namespace
} // namespace quillmere::page
