#pragma once
// The one place where markup is written. Text and attribute values are
// escaped here, whatever they hold, so data can never become markup.

#include <string>

#include "ui/html/Node.h"

namespace quillmere::html {

[[nodiscard]] std::string serialize(const Node& node);
[[nodiscard]] std::string serialize(const std::vector<Node>& nodes);

} // namespace quillmere::html
