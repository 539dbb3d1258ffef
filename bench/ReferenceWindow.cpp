// The benchmark's reference: a bare GTK 3 + WebKitGTK window, engine defaults throughout, that
// shows a static document from a folder through a custom scheme of its own. No bridge, no
// script, no native state: what any web-view app pays before it does anything.
//
//   quillmere-bench-reference <folder with index.html>

#include "src/glib/GLibPtr.h"
#include "src/glib/GObjectPtr.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr const char* kScheme = "reference";

const char* contentTypeOf(std::string_view path) {
  const auto endsWith = [&](std::string_view ending) { return path.ends_with(ending); };
  if (endsWith(".html")) return "text/html";
  if (endsWith(".css")) return "text/css";
  if (endsWith(".js")) return "text/javascript";
  if (endsWith(".svg")) return "image/svg+xml";
  if (endsWith(".png")) return "image/png";
  if (endsWith(".woff2")) return "font/woff2";
  if (endsWith(".woff")) return "font/woff";
  return "application/octet-stream";
}

void serve(WebKitURISchemeRequest* request, gpointer folder) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";
  if (path.find("..") != std::string::npos) path = "/index.html";
  const std::string file = static_cast<const char*>(folder) + path;
  using namespace quillmere::glib;
  gchar* contents = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(file.c_str(), &contents, &length, &error)) {
    const GErrorPtr failure(error);
    webkit_uri_scheme_request_finish_error(request, failure.get());
    return;
  }
  const auto stream =
      adoptGObject(g_memory_input_stream_new_from_data(contents, static_cast<gssize>(length), g_free));
  webkit_uri_scheme_request_finish(request, stream.get(), static_cast<gint64>(length), contentTypeOf(path));
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quillmere-bench-reference <folder>\n");
    return 2;
  }
  gtk_init(nullptr, nullptr);

  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, kScheme, serve, argv[1], nullptr);
  // The document links its stylesheet as crossorigin, as the app's does.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Reference");
  gtk_window_set_default_size(GTK_WINDOW(window), 1100, 800);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "reference://app/index.html");
  gtk_main();
  return 0;
}
