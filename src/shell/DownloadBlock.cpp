#include "src/shell/DownloadBlock.h"

namespace quillmere {
namespace {

void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  webkit_download_cancel(download);
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE; // navigations are the lock's
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (webkit_response_policy_decision_is_mime_type_supported(response)) return FALSE;
  webkit_policy_decision_ignore(decision); // the default would be a download
  return TRUE;
}

} // namespace

DownloadBlock::DownloadBlock(WebKitWebContext* context, WebKitWebView* view)
    : started_(context, "download-started", G_CALLBACK(onDownloadStarted), nullptr),
      decidePolicy_(view, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr) {}

} // namespace quillmere
