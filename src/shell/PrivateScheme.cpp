#include "src/shell/PrivateScheme.h"

#include "src/assets/AssetRequestHandler.h"
#include "src/glib/Bytes.h"
#include "src/glib/GLibPtr.h"
#include "src/glib/GObjectPtr.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace quillmere {
namespace {

// What the scheme's handler serves from.
struct Served {
  AssetLookup assets;
  std::string policy;
};

void respond(WebKitURISchemeRequest* request, AssetResponse response) {
  const auto length = static_cast<gint64>(response.body.size());
  const auto bytes = glib::bytesOwning(std::move(response.body));
  const auto stream = glib::adoptGObject(g_memory_input_stream_new_from_bytes(bytes.get()));
  const auto answer = glib::adoptGObject(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(answer.get(), static_cast<guint>(response.status), nullptr);
  webkit_uri_scheme_response_set_content_type(answer.get(), response.contentType.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_set_content_type(headers, response.contentType.c_str(), nullptr);
  for (const auto& [name, value] : response.headers)
    soup_message_headers_replace(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(answer.get(), headers); // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

void onRequest(WebKitURISchemeRequest* request, gpointer data) {
  const auto& served = *static_cast<const Served*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  try {
#ifdef QUILLMERE_BENCH
    // Bench builds report how long the store took to answer each request of the page.
    const gint64 started = g_get_monotonic_time();
    AssetResponse response = handleAssetRequest(served.assets, uri ? uri : "");
    std::printf("bench asset %s us=%" G_GINT64_FORMAT " bytes=%zu\n", uri ? uri : "",
                g_get_monotonic_time() - started, response.body.size());
#else
    AssetResponse response = handleAssetRequest(served.assets, uri ? uri : "");
#endif
    // WebKit reads the policy from the headers of a custom scheme's answer as from any other.
    response.headers.emplace_back("Content-Security-Policy", served.policy);
    respond(request, std::move(response));
  } catch (const std::exception& error) {
    // The handler is not meant to throw; should it ever, the request fails and the app goes on.
    const glib::GErrorPtr failure(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, error.what()));
    webkit_uri_scheme_request_finish_error(request, failure.get());
  }
}

} // namespace

void registerPrivateScheme(WebKitWebContext* context, AssetLookup assets, std::string policy) {
  const std::string scheme(kPrivateScheme);
  auto owned = std::make_unique<Served>(Served{std::move(assets), std::move(policy)});
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(), onRequest, owned.release(),
      [](gpointer data) { const std::unique_ptr<Served> served(static_cast<Served*>(data)); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

} // namespace quillmere
