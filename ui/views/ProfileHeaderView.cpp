#include "ui/views/ProfileHeaderView.h"

#include "rules/QueueVocabulary.h"
#include "rules/RelativeTime.h"
#include "rules/StaticData.h"
#include "ui/PageContract.h"
#include "ui/html/CssString.h"

namespace quillmere {

using html::attributeIf;
using html::el;
using html::flag;
using html::Node;
using html::when;

namespace {

Node avatar(const PlayerProfile& profile, const std::optional<std::string>& version) {
  return el("div", {{"class", "profile-avatar"}},
            // Without a version there is no address to load: no image at all.
            when(version.has_value(),
                 [&] {
                   return el("img", {{"class", "profile-icon"},
                                     {"src", profileIconUrl(*version, profile.profileIconId.value_or(0))},
                                     {"alt", ""},
                                     {"width", "88"},
                                     {"height", "88"}});
                 }),
            el("span", {{"class", "profile-level"}}, std::to_string(profile.summonerLevel.value_or(0))));
}

Node profileText(const ProfileHeaderInputs& in, std::int64_t nowMs) {
  const PlayerProfile& profile = in.profile;
  std::string age = profile.lastFetched ? relativeTimeText(*profile.lastFetched, nowMs) : std::string{};
  return el("div", {{"class", "profile-text"}},
            el("h1", {{"id", "player-name"}, {"class", "player-name"}}, profile.gameName.value_or(""),
               el("span", {{"class", "player-tag"}}, "#" + profile.tagLine.value_or(""))),
            el("p", {{"class", "profile-meta"}}, "Updated " + age, when(in.mainChampion.has_value(), [&] {
                 return el("span", {{"class", "hero-main"}}, " Main: " + *in.mainChampion);
               })));
}

Node refreshButton(bool refreshing) {
  return el("button",
            {{"class", "button profile-refresh"},
             {"type", "button"},
             {page::kActionAttribute, page::kRefreshAction},
             flag("disabled", refreshing)},
            refreshing ? "Updating…" : "Update");
}

} // namespace

Node renderProfileHeader(const ProfileHeaderInputs& in, std::int64_t nowMs) {
  const bool splash = in.mainChampion.has_value();
  // Only the Solo/Duo standing colours the header.
  std::string tier = tierKey(findRank(in.profile, kSoloQueue));
  return el(
      "section",
      {{"class", splash ? "hero hero-splash" : "hero"},
       {page::kTierAttribute, std::move(tier)},
       {"aria-labelledby", "player-name"},
       attributeIf(splash, "style",
                   splash ? "--splash: url(" + html::cssString(splashArtUrl(*in.mainChampion)) + ")" : "")},
      el("div", {{"class", "hero-content"}}, avatar(in.profile, in.version), profileText(in, nowMs),
         refreshButton(in.refreshing)));
}

} // namespace quillmere
