#include "src/shell/NavigationLock.h"

#include "src/assets/AssetRequestHandler.h"

namespace quillmere {
namespace {

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE; // responses keep WebKit's own handling
  auto* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri && isPrivateOriginAddress(uri))
    webkit_policy_decision_use(decision);
  else
    webkit_policy_decision_ignore(decision);
  return TRUE;
}

} // namespace

NavigationLock::NavigationLock(WebKitWebView* view)
    : decidePolicy_(view, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr) {}

} // namespace quillmere
