/*
 * Turns one text message from the page into calls on the main screen. The text is parsed into a
 * variant first, then a visitor with one lambda per message type makes the call. The result tells
 * the caller whether the text was dropped, was the page's ready message or was anything else, even
 * a message that led to no call.
 */
#include "src/app/PageMessageDispatch.h"

#include "core/MainScreen.h"
#include "ui/PageContract.h"
#include "ui/PageMessage.h"

#include <variant>

namespace quillmere {
namespace {

// Inherits the call operators of all its lambdas, so overload resolution picks the one for the
// variant's current alternative; an alternative that no lambda accepts would not compile.
template <typename... F> struct Overloaded : F... { using F::operator()...; };
template <typename... F> Overloaded(F...) -> Overloaded<F...>;

} // namespace

PageMessageKind dispatchPageMessage(std::string_view text, MainScreen& screen) {
  auto message = page::parsePageMessage(text);
  if (!message) return PageMessageKind::Ignored;
  return std::visit(Overloaded{
                        [&](page::Ready& m) {
                          screen.pageReady(m.storedRegion);
                          return PageMessageKind::Ready;
                        },
                        [&](page::Input& m) {
                          // The parsed message is local to this call, so its text can be moved
                          // out.
                          if (m.id == page::kRiotIdInput) screen.typed(std::move(m.value), m.fit);
                          return PageMessageKind::Other;
                        },
                        [&](page::Change& m) {
                          if (m.id == page::kRegionSelect) screen.picked(m.value);
                          return PageMessageKind::Other;
                        },
                        [&](page::Submit& m) {
                          screen.submit(std::move(m.text), m.region, m.fit);
                          return PageMessageKind::Other;
                        },
                        [&](page::Click& m) {
                          // An action that matches none of these tests makes no call and still
                          // gives Other.
                          if (m.action == page::kRefreshAction) screen.refresh();
                          if (m.action == page::kToggleMatchAction) screen.toggleMatch(m.value);
                          if (m.action == page::kShowMoreAction) screen.showMoreMatches();
                          if (m.action == page::kLookUpAction) screen.lookUpPlayer(m.value);
                          return PageMessageKind::Other;
                        },
                        [&](page::EmblemError& m) {
                          screen.emblemFailed(m.queue, m.tier);
                          return PageMessageKind::Other;
                        },
                    },
                    *message);
}

} // namespace quillmere
