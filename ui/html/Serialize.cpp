#include "ui/html/Serialize.h"

#include <array>
#include <string_view>

namespace quillmere::html {
namespace {

// Elements that the HTML parser closes by itself; they never hold children.
bool isVoidElement(std::string_view tag) {
  static constexpr std::array<std::string_view, 13> kVoid{
      "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"};
  for (std::string_view v : kVoid)
    if (v == tag) return true;
  return false;
}

// Text escapes & < >; attribute values also escape the quote that ends them.
void appendEscaped(std::string& out, std::string_view text, bool inAttribute) {
  for (char c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += inAttribute ? "&quot;" : "\"";
      break;
    default:
      out += c;
    }
  }
}

void appendNode(std::string& out, const Node& node);

void appendElement(std::string& out, const Element& element) {
  out += '<';
  out += element.tag;
  for (const Attribute& attribute : element.attributes) {
    out += ' ';
    out += attribute.name;
    if (attribute.value) {
      out += "=\"";
      appendEscaped(out, *attribute.value, /*inAttribute=*/true);
      out += '"';
    }
  }
  out += '>';
  // SVG elements too get an explicit end tag: a self-closing slash means
  // nothing to the HTML parser outside foreign content.
  if (isVoidElement(element.tag)) return;
  for (const Node& child : element.children) appendNode(out, child);
  out += "</";
  out += element.tag;
  out += '>';
}

void appendNode(std::string& out, const Node& node) {
  if (const Element* element = node.element()) {
    appendElement(out, *element);
  } else if (const Text* text = node.text()) {
    appendEscaped(out, text->text, /*inAttribute=*/false);
  }
}

} // namespace

std::string serialize(const Node& node) {
  std::string out;
  appendNode(out, node);
  return out;
}

std::string serialize(const std::vector<Node>& nodes) {
  std::string out;
  for (const Node& node : nodes) appendNode(out, node);
  return out;
}

} // namespace quillmere::html
