/*
 * Feeds menus to keptEditingEntries, which returns one flag for each entry, in the same positions,
 * telling whether it stays. Editing actions stay and the others go, and a separator stays only
 * where it still divides two kept groups. The expected vectors therefore line up with the menus
 * index by index.
 */
#include "src/shell/ContextMenuPolicy.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillmere {
namespace {

// The first field marks a separator, and its action is only a filler.
constexpr MenuEntry separator{true, WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION};
constexpr MenuEntry entry(WebKitContextMenuAction action) {
  return {false, action};
}

// All nine flags are true, since each separator here has a kept entry on both sides.
TEST(ContextMenuPolicy, KeepsEditingEntriesOfATextField) {
  const std::vector<MenuEntry> menu = {
      entry(WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS),
      separator,
      entry(WEBKIT_CONTEXT_MENU_ACTION_CUT),
      entry(WEBKIT_CONTEXT_MENU_ACTION_COPY),
      entry(WEBKIT_CONTEXT_MENU_ACTION_PASTE),
      separator,
      entry(WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL),
      separator,
      entry(WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS),
  };
  EXPECT_EQ(keptEditingEntries(menu), std::vector<bool>(menu.size(), true));
}

// The separator at index 2 has nothing kept before it, and those at 4 and 6 have nothing kept
// after them, so all three go.
TEST(ContextMenuPolicy, DropsNavigationInspectionAndCustomEntries) {
  const std::vector<MenuEntry> menu = {
      entry(WEBKIT_CONTEXT_MENU_ACTION_GO_BACK),
      entry(WEBKIT_CONTEXT_MENU_ACTION_RELOAD),
      separator,
      entry(WEBKIT_CONTEXT_MENU_ACTION_COPY),
      separator,
      entry(WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT),
      separator,
      entry(WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK),
      entry(WEBKIT_CONTEXT_MENU_ACTION_CUSTOM),
  };
  // Only Copy stays, and no separator around it is left dangling.
  const std::vector<bool> expected = {false, false, false, true, false, false, false, false, false};
  EXPECT_EQ(keptEditingEntries(menu), expected);
}

// Once Reload is dropped, the separators at 1 and 3 stand side by side between Cut and Paste. The
// first is kept and the second goes.
TEST(ContextMenuPolicy, CollapsesSeparatorsBetweenKeptGroups) {
  const std::vector<MenuEntry> menu = {
      entry(WEBKIT_CONTEXT_MENU_ACTION_CUT),   separator, entry(WEBKIT_CONTEXT_MENU_ACTION_RELOAD), separator,
      entry(WEBKIT_CONTEXT_MENU_ACTION_PASTE),
  };
  const std::vector<bool> expected = {true, true, false, false, true};
  EXPECT_EQ(keptEditingEntries(menu), expected);
}

TEST(ContextMenuPolicy, EmptyMenuStaysEmpty) {
  EXPECT_TRUE(keptEditingEntries({}).empty());
}

} // namespace
} // namespace quillmere
