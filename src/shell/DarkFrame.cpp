#include "src/shell/DarkFrame.h"

#include "src/glib/GObjectPtr.h"

namespace quillmere {
namespace {

constexpr const char* kWindowClass = "quillmere-window";

// Colours of the page's own palette, so the frame and the document match.
constexpr const char* kFrameCss = R"css(
window.quillmere-window, window.quillmere-window decoration {
  background-color: #07111a;
}
window.quillmere-window decoration, window.quillmere-window decoration:backdrop {
  border-color: #1f3647;
}
/* Without a compositor GTK draws the frame as an inset band of its own colour. */
window.quillmere-window.solid-csd decoration, window.quillmere-window.solid-csd decoration:backdrop {
  box-shadow: inset 0 0 0 3px #07111a;
}
window.quillmere-window headerbar,
window.quillmere-window headerbar:backdrop {
  background-image: none;
  background-color: #07111a;
  color: #e3ecf1;
  border-color: #1f3647;
  box-shadow: none;
}
window.quillmere-window headerbar .title { color: #e3ecf1; }
window.quillmere-window headerbar:backdrop .title { color: #8ea4b4; }
window.quillmere-window headerbar button.titlebutton { color: #e3ecf1; }
window.quillmere-window headerbar:backdrop button.titlebutton { color: #8ea4b4; }
window.quillmere-window headerbar button.titlebutton:hover { background-image: none; background-color: #11222f; }
window.quillmere-window headerbar button.menu-button {
  color: #e3ecf1;
  background-image: none;
  background-color: transparent;
  border-color: transparent;
  box-shadow: none;
}
window.quillmere-window headerbar:backdrop button.menu-button { color: #8ea4b4; }
window.quillmere-window headerbar button.menu-button:hover,
window.quillmere-window headerbar button.menu-button:checked { background-color: #11222f; }
)css";

void installFrameStyle(GtkWindow* window) {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings) g_object_set(settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);

  const auto provider = glib::adoptGObject(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), kFrameCss, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gtk_window_get_screen(window), GTK_STYLE_PROVIDER(provider.get()),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_style_context_add_class(gtk_widget_get_style_context(GTK_WIDGET(window)), kWindowClass);
}

} // namespace

GtkHeaderBar* applyDarkFrame(GtkWindow* window, const char* title) {
  installFrameStyle(window);
  GtkWidget* header = gtk_header_bar_new();
  gtk_header_bar_set_title(GTK_HEADER_BAR(header), title);
  gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(header), TRUE);
  gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(header), ":minimize,maximize,close");
  gtk_widget_show(header);
  gtk_window_set_titlebar(window, header); // the window owns it from here on
  return GTK_HEADER_BAR(header);
}

} // namespace quillmere
