#include "platform/SoupHttpClient.h"

#include <memory>

#include "glib/GLibPtr.h"

namespace quillmere {
namespace {

// What one request keeps alive until libsoup reports back.
struct InFlight {
  glib::GObjectPtr<SoupSession> session;
  glib::GObjectPtr<SoupMessage> message;
  HttpClient::Done done;
};

void onAnswer(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<InFlight> request(static_cast<InFlight*>(data));
  glib::GErrorPtr error;
  GError* raw = nullptr;
  glib::GBytesPtr body(soup_session_send_and_read_finish(SOUP_SESSION(source), result, &raw));
  error.reset(raw);
  if (error || !body) {
    request->done(std::nullopt); // no answer: the cause is not told apart
    return;
  }
  gsize size = 0;
  const auto* bytes = static_cast<const char*>(g_bytes_get_data(body.get(), &size));
  HttpResponse response{static_cast<int>(soup_message_get_status(request->message.get())),
                        std::string(bytes ? bytes : "", size)};
  request->done(std::move(response));
}

} // namespace

SoupHttpClient::SoupHttpClient() : session_(glib::adoptGObject(soup_session_new())) {}

void SoupHttpClient::send(HttpRequest request, Done done) {
  auto message = glib::adoptGObject(soup_message_new(request.method.c_str(), request.url.c_str()));
  if (!message) { // an address libsoup cannot parse never reaches the network
    done(std::nullopt);
    return;
  }
  SoupMessageHeaders* headers = soup_message_get_request_headers(message.get());
  for (const auto& [name, value] : request.headers)
    soup_message_headers_replace(headers, name.c_str(), value.c_str());

  auto inFlight = std::make_unique<InFlight>(
      InFlight{glib::retainGObject(session_.get()), glib::retainGObject(message.get()), std::move(done)});
  soup_session_send_and_read_async(session_.get(), message.get(), G_PRIORITY_DEFAULT, nullptr, &onAnswer,
                                   inFlight.release());
}

} // namespace quillmere
