/*
 * Builds a list with one slot per item in the given order, putting an image only where both an
 * item and a version are known.
 */
#include "ui/views/ItemSlots.h"

#include "rules/StaticData.h"

namespace quillmere {

using html::el;
using html::Node;
using html::when;

Node itemList(const std::vector<std::optional<std::int64_t>>& items,
              const std::optional<std::string>& version, const std::string& listClass, int size) {
  const std::string side = std::to_string(size);
  std::vector<Node> slots;
  slots.reserve(items.size());
  for (const std::optional<std::int64_t>& item : items) {
    // Absent and 0 count alike as empty. The lambda below dereferences both optionals, which holds
    // because when runs it only if drawn is true.
    const bool drawn = version.has_value() && item.value_or(0) != 0;
    slots.push_back(el(
        "li", {{"class", "item-slot"}}, when(drawn, [&] {
          return el("img",
                    {{"src", itemIconUrl(*version, *item)}, {"alt", ""}, {"width", side}, {"height", side}});
        })));
  }
  return el("ul", {{"class", listClass}, {"aria-label", "Items"}}, std::move(slots));
}

} // namespace quillmere
