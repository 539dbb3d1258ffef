#pragma once
// The end-to-end build lets WebKitWebDriver drive the app: the context allows
// automation, and a session gets the app's own, already created web view.

#include <webkit2/webkit2.h>

namespace quillmere {

#ifdef QUILLMERE_AUTOMATION
inline constexpr bool kAutomationBuild = QUILLMERE_AUTOMATION != 0;
#else
inline constexpr bool kAutomationBuild = false;
#endif

// The view must have been created with is-controlled-by-automation set.
void allowAutomation(WebKitWebContext* context, WebKitWebView* view);

} // namespace quillmere
