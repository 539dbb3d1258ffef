#include "src/shell/WindowIcon.h"

#include "src/glib/GLibPtr.h"

namespace quillmere {
namespace {

glib::GObjectPtr<GdkPixbuf> decodePng(const AssetBytes& png) {
  const auto loader = glib::adoptGObject(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return {};
  GError* rawError = nullptr;
  const bool written = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), &rawError) != FALSE;
  const glib::GErrorPtr writeError(rawError);
  rawError = nullptr;
  const bool closed = gdk_pixbuf_loader_close(loader.get(), &rawError) != FALSE;
  const glib::GErrorPtr closeError(rawError);
  if (!written || !closed) return {};
  return glib::retainGObject(gdk_pixbuf_loader_get_pixbuf(loader.get()));
}

} // namespace

std::vector<glib::GObjectPtr<GdkPixbuf>> decodeIconImages(const std::vector<AssetBytes>& pngs) {
  std::vector<glib::GObjectPtr<GdkPixbuf>> images;
  for (const auto& png : pngs) {
    if (auto image = decodePng(png)) images.push_back(std::move(image));
  }
  return images;
}

void setWindowIcon(GtkWindow* window, const std::vector<AssetBytes>& pngs) {
  const auto images = decodeIconImages(pngs);
  if (images.empty()) return;
  const glib::GLibPtr<GList, g_list_free> list([&] {
    GList* head = nullptr;
    for (const auto& image : images) head = g_list_append(head, image.get());
    return head;
  }());
  gtk_window_set_icon_list(window, list.get()); // takes references of its own
}

} // namespace quillmere
