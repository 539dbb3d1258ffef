#pragma once
// The window icon, decoded from the PNG images of the application context.

#include "assets/AssetStore.h"
#include "glib/GObjectPtr.h"

#include <gtk/gtk.h>

#include <vector>

namespace quillmere {

// Images that do not decode are left out; no images leave the window without an icon.
[[nodiscard]] std::vector<glib::GObjectPtr<GdkPixbuf>> decodeIconImages(const std::vector<AssetBytes>& pngs);

void setWindowIcon(GtkWindow* window, const std::vector<AssetBytes>& pngs);

} // namespace quillmere
