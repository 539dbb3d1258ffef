#pragma once
// A header bar drawn by GTK itself (so it exists without a window manager),
// dark whatever the desktop's theme.

#include <gtk/gtk.h>

namespace quillmere {

// Gives the window a header bar with its title and the minimize, maximize
// and close buttons, and asks for the dark variant of the theme. The window
// owns the header bar it returns.
GtkHeaderBar* applyDarkFrame(GtkWindow* window, const char* title);

} // namespace quillmere
