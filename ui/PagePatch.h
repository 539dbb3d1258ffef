#pragma once
// The changes of a drawing as the page's bridge reads them, compact arrays; every text travels as
// text, and a new node as markup written by the one serializer:
//   ["t", path, text]
//   ["a", path, tag, name, value or null]
//   ["c", path, tag, count before, [kept index or new markup, ...]]

#include <nlohmann/json.hpp>

#include <vector>

#include "ui/html/Diff.h"

namespace quillmere::page {

[[nodiscard]] nlohmann::json changesMessage(const std::vector<html::Change>& changes);

} // namespace quillmere::page
