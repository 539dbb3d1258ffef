/*
 * Writes each change of a drawing as a compact array whose first string tells its kind, in the
 * order the changes came. That order must be kept, since the paths are counted for it.
 */
#include "ui/PagePatch.h"

#include "ui/html/Serialize.h"

#include <type_traits>

namespace quillmere::page {

nlohmann::json changesMessage(const std::vector<html::Change>& changes) {
  auto message = nlohmann::json::array();
  for (const html::Change& change : changes) {
    message.push_back(std::visit(
        [](const auto& c) -> nlohmann::json {
          using C = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<C, html::TextChange>) {
            return {"t", c.path, c.text};
          } else if constexpr (std::is_same_v<C, html::AttributeChange>) {
            // Null means remove the attribute and an empty string means set it to empty, so the
            // two must stay distinct.
            return {"a", c.path, c.tag, c.name, c.value ? nlohmann::json(*c.value) : nlohmann::json(nullptr)};
          } else {
            auto children = nlohmann::json::array();
            // The JSON type tells the entries apart: 0, a string, 2 keeps old children 0 and 2
            // with a new node between them.
            for (const auto& entry : c.children)
              children.push_back(std::holds_alternative<std::size_t>(entry)
                                     ? nlohmann::json(std::get<std::size_t>(entry))
                                     : nlohmann::json(html::serialize(std::get<html::Node>(entry))));
            return {"c", c.path, c.tag, c.countBefore, std::move(children)};
          }
        },
        change));
  }
  return message;
}

} // namespace quillmere::page
