#include "src/shell/ExternalLinks.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>

namespace quillmere {
namespace {

// Runs before the page's own scripts, in the top document. It listens in the
// bubbling phase on the window so that a click the page already handled
// (default prevented) is left alone.
constexpr const char* kClickWatcherStart = R"js((() => {
  const handler = )js";
constexpr const char* kClickWatcherRest = R"js(;
  if (!handler) return;
  const external = new Set(['http:', 'https:', 'mailto:', 'tel:']);
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const target = event.target;
    const link = target instanceof Element ? target.closest('a[href], area[href]') : null;
    if (!link || typeof link.href !== 'string') return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try { url = new URL(link.href); } catch { return; }
    if (!external.has(url.protocol)) return;
    event.preventDefault();
    handler.postMessage({ type: 'openExternal', url: url.href });
  });
})();)js";

constexpr std::array<std::string_view, 4> kExternalSchemes = {"http", "https", "mailto", "tel"};

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

} // namespace

std::optional<std::string> externalAddressOf(std::string_view messageJson) {
  const auto message = nlohmann::json::parse(messageJson, nullptr, false);
  if (!message.is_object()) return std::nullopt;
  const auto type = message.find("type");
  const auto url = message.find("url");
  if (type == message.end() || url == message.end() || *type != "openExternal" || !url->is_string())
    return std::nullopt;
  const auto& address = url->get_ref<const std::string&>();
  if (address.empty() || address.size() > kMaxExternalAddressLength) return std::nullopt;
  // A serialised URL has no spaces or control characters; anything else was not made by the click watcher.
  if (std::any_of(address.begin(), address.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
      }))
    return std::nullopt;
  const auto colon = address.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const auto scheme = lowerAscii(std::string_view(address).substr(0, colon));
  if (std::find(kExternalSchemes.begin(), kExternalSchemes.end(), scheme) == kExternalSchemes.end())
    return std::nullopt;
  if ((scheme == "http" || scheme == "https") && !std::string_view(address).substr(colon).starts_with("://"))
    return std::nullopt;
  if (colon + 1 == address.size()) return std::nullopt;
  return address;
}

std::string clickWatcherScript(std::string_view channel) {
  std::string script = kClickWatcherStart;
  script += channel;
  script += kClickWatcherRest;
  return script;
}

} // namespace quillmere
