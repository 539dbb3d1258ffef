#pragma once
// The page needs no context menu of its own. Text fields keep their editing
// entries (cut, copy, paste, spelling, input methods); everything else shows none.

#include "src/glib/SignalConnection.h"

#include <webkit2/webkit2.h>

#include <span>
#include <vector>

namespace quillmere {

struct MenuEntry {
  bool separator = false;
  WebKitContextMenuAction action = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;
};

[[nodiscard]] bool isEditingAction(WebKitContextMenuAction action) noexcept;

// Which entries of an editable field's menu stay: editing actions, and the
// separators between two kept groups.
[[nodiscard]] std::vector<bool> keptEditingEntries(std::span<const MenuEntry> entries);

class ContextMenuPolicy {
public:
  explicit ContextMenuPolicy(WebKitWebView* view);

private:
  glib::SignalConnection contextMenu_;
};

} // namespace quillmere
