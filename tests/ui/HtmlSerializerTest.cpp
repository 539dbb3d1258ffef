/*
 * Pins down the exact text that the serializer and the CSS string writer produce, and checks the
 * query helpers used by the view tests. Markup is compared with literal output, both for hostile
 * input and for optional parts. CSS strings are checked twice: against expected escapes, and by
 * decoding them again with a separate reader.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/HtmlQuery.h"
#include "tests/ui/CssStringDecoder.h"
#include "ui/html/CssString.h"
#include "ui/html/Node.h"
#include "ui/html/Serialize.h"

namespace quillmere::html {
namespace {

using testing::decodeCssString;

// Already contains an entity, so a correct escape turns "&amp;" into "&amp;amp;". Its double
// quotes stay as they are in text but become entities in an attribute value.
const std::string kHostile = R"x(</script><img src=x onerror="alert('&amp;')">)x";

TEST(HtmlSerializer, TextEscapesAmpersandAndAngleBrackets) {
  EXPECT_EQ(serialize(el("p", {}, kHostile)),
            R"x(<p>&lt;/script&gt;&lt;img src=x onerror="alert('&amp;amp;')"&gt;</p>)x");
}

TEST(HtmlSerializer, AttributeValuesEscapeQuotesAndAngleBrackets) {
  EXPECT_EQ(serialize(el("input", {{"value", kHostile}})),
            R"x(<input value="&lt;/script&gt;&lt;img src=x onerror=&quot;alert('&amp;amp;')&quot;&gt;">)x");
}

// False flags, a false attributeIf and a false when must leave no trace, not even a space. The br
// gets no closing tag, while the empty SVG path and circle do.
TEST(HtmlSerializer, WritesTheTreeInOrderWithVoidBooleanAndSvgElements) {
  Node tree =
      el("form", {{"class", "search"}, flag("novalidate", true)},
         el("input", {{"id", "a"}, flag("disabled", false), attributeIf(false, "aria-x", "y")}), el("br", {}),
         el("svg", {{"viewBox", "0 0 2 2"}}, el("path", {{"d", "M0 0"}}), el("circle", {{"r", "1"}})),
         when(false, [] { return el("p", {}, "never"); }), when(true, [] { return text("tail"); }),
         el("button", {flag("disabled", true)}, "Go"));
  EXPECT_EQ(serialize(tree),
            "<form class=\"search\" novalidate><input id=\"a\"><br>"
            "<svg viewBox=\"0 0 2 2\"><path d=\"M0 0\"></path><circle r=\"1\"></circle></svg>"
            "tail<button disabled>Go</button></form>");
}

TEST(HtmlSerializer, EmptyTextAndNestedFragmentsKeepTheirPlace) {
  std::vector<Node> items;
  items.push_back(el("li", {}, "1"));
  items.push_back(el("li", {}, "2"));
  EXPECT_EQ(serialize(el("ul", {}, "", std::move(items), el("li", {}, "3"))),
            "<ul><li>1</li><li>2</li><li>3</li></ul>");
}

// The space after a hex escape ends it. Without it, the quote in a"b would give \22b, and the b
// would be read as a third hex digit.
TEST(CssString, EscapesWhatCouldEndTheStringAndKeepsTheRest) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"Ahri", R"("Ahri")"},
      {R"(a"b)", R"("a\22 b")"},
      {R"(a\b)", R"("a\5c b")"},
      {"a\nb", R"("a\a b")"},
      {"a\x1f"
       "b",
       R"("a\1f b")"},
      {"a)b;c", R"("a)b;c")"},
      {"Kai'Sa", R"("Kai'Sa")"},
      {"Nunu & Willump", R"("Nunu & Willump")"},
  };
  for (const Case& c : cases) EXPECT_EQ(cssString(c.input), c.expected) << c.input;
}

TEST(CssString, HoldsAnyValueAsOneStringThatReadsBackUnchanged) {
  const std::string inputs[] = {
      R"(x") ; background: url(evil) ; --y: url(")",
      "\\\"\\\"\n\r\f\t)",
      "\"0a", // an escape followed by hex digits must not swallow them
      std::string("a\0b", 3),
      "\xc3\xa9l\xc3\xa8ve", // UTF-8 passes through
  };
  for (const std::string& input : inputs) {
    // Must outlive the decoded result, whose rest is a view into this string.
    std::string css = cssString(input);
    auto decoded = decodeCssString(css);
    ASSERT_TRUE(decoded) << css;
    // An empty rest shows that the closing quote is the last character, so nothing in the input
    // ended the string early.
    EXPECT_EQ(decoded->rest, "") << css;
    std::string expected = input;
    // CSS cannot hold a NUL, so U+FFFD is expected in its place, spelled as the decoder spells it.
    // One replacement is enough because no input has more than one NUL.
    if (auto nul = expected.find('\0'); nul != std::string::npos) expected.replace(nul, 1, "<U+fffd>");
    EXPECT_EQ(decoded->value, expected) << css;
  }
}

// "status-errors" is there to catch substring matching: a search for "status-error" must find just
// the first paragraph.
TEST(HtmlQuery, FindsByClassIdTagAndCollectsText) {
  Node tree = el("div", {{"class", "app wide"}},
                 el("p", {{"id", "one"}, {"class", "status status-error"}}, "Hello ", el("b", {}, "you")),
                 el("p", {{"class", "status-errors"}}, "!"));
  EXPECT_EQ(findAllByClass(tree, "status-error").size(), 1u);
  EXPECT_EQ(findAllByClass(tree, "wide").size(), 1u);
  EXPECT_EQ(findAllByTag(tree, "p").size(), 2u);
  ASSERT_NE(findById(tree, "one"), nullptr);
  EXPECT_EQ(textContent(*findById(tree, "one")), "Hello you");
  EXPECT_EQ(textContent(tree), "Hello you!");
  EXPECT_EQ(findById(tree, "two"), nullptr);
  EXPECT_EQ(findByClass(tree, "status"), findById(tree, "one"));
}

} // namespace
} // namespace quillmere::html
