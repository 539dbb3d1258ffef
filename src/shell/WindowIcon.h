#pragma once
// The window icon, decoded from the PNG images of the application context.

#include "src/assets/AssetStore.h"
#include "src/glib/GObjectPtr.h"

#include <gtk/gtk.h>

#include <vector>

namespace quillmere {

// Images that do not decode are left out; no images leave the window without an icon.
[[nodiscard]] std::vector<glib::GObjectPtr<GdkPixbuf>> decodeIconImages(const std::vector<AssetBytes>& pngs);

void setWindowIcon(GtkWindow* window, const std::vector<AssetBytes>& pngs);

} // namespace quillmere
