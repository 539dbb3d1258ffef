#pragma once
// The GTK shortcuts window that lists the window's keyboard shortcuts.

#include <gtk/gtk.h>

namespace quillmere {

// Shows a new shortcuts window over `parent`; it destroys itself when closed.
void showShortcutsWindow(GtkWindow* parent);

} // namespace quillmere
