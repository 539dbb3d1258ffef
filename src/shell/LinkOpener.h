#pragma once
// Links meant for the outside world open in the system's default program: a
// document-start script watches clicks and posts the address to the "opener"
// message handler, which checks it and hands it to GIO.

#include "src/shell/ExternalLinks.h"
#include "src/shell/ScriptMessageHandler.h"

#include <webkit2/webkit2.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

class LinkOpener {
public:
  explicit LinkOpener(WebKitUserContentManager* content);
  LinkOpener(const LinkOpener&) = delete;
  LinkOpener& operator=(const LinkOpener&) = delete;

private:
  ScriptMessageHandler channel_;
};

} // namespace quillmere
