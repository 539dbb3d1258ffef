#pragma once
// No download ever starts from the page: an answer the view cannot show is
// refused, and any download that starts anyway is cancelled before it has a
// destination.

#include "src/glib/SignalConnection.h"

#include <webkit2/webkit2.h>

namespace quillmere {

class DownloadBlock {
public:
  DownloadBlock(WebKitWebContext* context, WebKitWebView* view);

private:
  glib::SignalConnection started_;
  glib::SignalConnection decidePolicy_;
};

} // namespace quillmere
