// The serializer with any text, as a text node, as an attribute value, and as a CSS string inside a
// style attribute the way views place data in stylesheet values. The markup must hold exactly the
// element that was built, and reading its escapes back must give the text again.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/ui/CssStringDecoder.h"
#include "ui/html/CssString.h"
#include "ui/html/Node.h"
#include "ui/html/Serialize.h"

namespace {

using namespace quillmere::html;

void require(bool condition) {
  if (!condition) std::abort();
}

// Reads the entities the serializer writes; any other '&' means it let a raw one through.
std::string decodeEntities(std::string_view escaped) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
  std::string out;
  while (!escaped.empty()) {
    if (escaped.front() != '&') {
      out += escaped.front();
      escaped.remove_prefix(1);
      continue;
    }
    bool known = false;
    for (const auto& [entity, character] : kEntities) {
      if (escaped.starts_with(entity)) {
        out += character;
        escaped.remove_prefix(entity.size());
        known = true;
        break;
      }
    }
    require(known);
  }
  return out;
}

// Takes `prefix` off the front of `markup`, or aborts.
void consume(std::string_view& markup, std::string_view prefix) {
  require(markup.starts_with(prefix));
  markup.remove_prefix(prefix.size());
}

// The attribute value at the front of `markup`, up to its closing quote, which is taken off too.
std::string_view attributeValue(std::string_view& markup) {
  const std::size_t quote = markup.find('"');
  require(quote != std::string_view::npos);
  const std::string_view value = markup.substr(0, quote);
  require(value.find_first_of("<>") == std::string_view::npos);
  markup.remove_prefix(quote + 1);
  return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string style = "--splash: url(" + cssString(text) + ")";
  const std::string markup = serialize(el("p", {{"title", text}, {"style", style}}, text));

  // <p title="TITLE" style="STYLE">TEXT</p>: a value ends at the first quote, the text at the first '<'.
  std::string_view rest = markup;
  consume(rest, "<p title=\"");
  const std::string_view title = attributeValue(rest);
  consume(rest, " style=\"");
  const std::string_view styleValue = attributeValue(rest);
  consume(rest, ">");
  const std::size_t tagOpen = rest.find('<');
  require(tagOpen != std::string_view::npos);
  const std::string_view content = rest.substr(0, tagOpen);
  require(content.find('>') == std::string_view::npos);
  rest.remove_prefix(tagOpen);
  require(rest == "</p>");

  require(decodeEntities(title) == text);
  require(decodeEntities(content) == text);

  // The CSS string holds the text whole, NUL read as U+FFFD, and ends where it began.
  const std::string styleText = decodeEntities(styleValue);
  std::string_view css = styleText;
  consume(css, "--splash: url(");
  const auto decoded = quillmere::testing::decodeCssString(css);
  require(decoded && decoded->rest == ")");
  std::string expected;
  for (char c : text) expected += c == '\0' ? std::string("<U+fffd>") : std::string(1, c);
  require(decoded->value == expected);
  return 0;
}
