#pragma once
// The private origin: our own URI scheme, answered from the asset store inside
// the process. Nothing served on it touches the network or a loopback server.

#include "src/assets/AssetStore.h"

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace quillmere {

inline constexpr std::string_view kPrivateScheme = "quillmere";

// Registers the scheme on the context, secure and CORS-enabled. The handler
// runs on the UI thread: a lookup is fast and the store is immutable. Every
// answer carries `policy` as its Content-Security-Policy header.
void registerPrivateScheme(WebKitWebContext* context, AssetLookup assets, std::string policy);

} // namespace quillmere
