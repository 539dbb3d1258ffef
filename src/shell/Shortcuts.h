#pragma once
// The window's keyboard shortcuts: the actions they trigger, their keys, and
// how the shortcuts window lists them. Zoom keys are not among them.

#include <array>

namespace quillmere {

struct Shortcut {
  const char* action; // an action of the application, "app.<name>"
  std::array<const char*, 2> keys;
  const char* title;
};

struct ShortcutGroup {
  const char* title;
  std::array<Shortcut, 2> shortcuts;
};

inline constexpr std::array<ShortcutGroup, 2> kShortcutGroups{{
    {"Search",
     {{{"app.focus-search", {"<Control>l", "<Control>f"}, "Go to the Riot ID field"},
       {"app.update", {"F5", "<Control>r"}, "Update the player shown"}}}},
    {"Window",
     {{{"app.shortcuts", {"<Control>question", nullptr}, "Keyboard shortcuts"},
       {"app.close", {"<Control>w", "<Control>q"}, "Close the window"}}}},
}};

} // namespace quillmere
