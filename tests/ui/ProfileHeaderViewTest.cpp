#include <gtest/gtest.h>

#include <string>

#include "rules/StaticData.h"
#include "tests/support/HtmlQuery.h"
#include "tests/ui/CssStringDecoder.h"
#include "ui/html/Serialize.h"
#include "ui/views/ProfileHeaderView.h"
#include "ui/views/ProfileView.h"

namespace quillmere {
namespace {

using html::Element;
using html::findByClass;
using html::findById;
using html::Node;
using html::textContent;

constexpr std::int64_t kNow = 1'767'225'600'000; // 2026-01-01T00:00:00Z

RankEntry rank(std::string queueType, std::string tier) {
  RankEntry entry;
  entry.queueType = std::move(queueType);
  entry.tier = std::move(tier);
  return entry;
}

MatchSummary matchOn(std::string champion) {
  MatchSummary match;
  match.championName = std::move(champion);
  match.win = true;
  return match;
}

PlayerProfile vorin() {
  PlayerProfile profile;
  profile.gameName = "Vorin";
  profile.tagLine = "KR1";
  profile.summonerLevel = 412;
  profile.profileIconId = 5367;
  profile.lastFetched = "2025-12-31T21:00:00Z";
  return profile;
}

struct Header {
  PlayerProfile profile = vorin();
  std::optional<std::string> mainChampion;
  std::optional<std::string> version = "15.21.1";
  bool refreshing = false;

  Node render() const {
    return renderProfileHeader(
        {.profile = profile, .mainChampion = mainChampion, .version = version, .refreshing = refreshing},
        kNow);
  }
};

TEST(ProfileHeaderView, TierComesFromTheFirstSoloDuoStandingOnly) {
  struct Case {
    const char* name;
    std::vector<RankEntry> ranks;
    const char* tier;
  };
  const Case cases[] = {
      {"no standings", {}, "unranked"},
      {"solo", {rank("RANKED_SOLO_5x5", "GOLD")}, "gold"},
      {"flex only", {rank("RANKED_FLEX_SR", "DIAMOND")}, "unranked"},
      {"flex before solo", {rank("RANKED_FLEX_SR", "DIAMOND"), rank("RANKED_SOLO_5x5", "IRON")}, "iron"},
      {"first solo wins", {rank("RANKED_SOLO_5x5", "EMERALD"), rank("RANKED_SOLO_5x5", "IRON")}, "emerald"},
      {"tier outside the map", {rank("RANKED_SOLO_5x5", "MYTHIC")}, "mythic"},
  };
  for (const Case& c : cases) {
    Header header;
    header.profile.ranks = c.ranks;
    Node hero = header.render();
    EXPECT_EQ(attributeValue(*hero.element(), "data-tier"), c.tier) << c.name;
  }
}

TEST(ProfileHeaderView, DrawsIconLevelNameTagAgeAndUpdateButton) {
  Header header;
  Node hero = header.render();
  const Element& section = *hero.element();
  EXPECT_EQ(section.tag, "section");
  EXPECT_EQ(attributeValue(section, "class"), "hero");
  EXPECT_EQ(attributeValue(section, "aria-labelledby"), "player-name");
  EXPECT_FALSE(hasAttribute(section, "style"));

  const Element* icon = findByClass(hero, "profile-icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->tag, "img");
  EXPECT_EQ(attributeValue(*icon, "src"), profileIconUrl("15.21.1", 5367));
  EXPECT_EQ(attributeValue(*icon, "alt"), "");
  EXPECT_EQ(attributeValue(*icon, "width"), "88");
  EXPECT_EQ(attributeValue(*icon, "height"), "88");
  EXPECT_EQ(textContent(*findByClass(hero, "profile-level")), "412");

  const Element* name = findById(hero, "player-name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(html::serialize(Node{*name}),
            "<h1 id=\"player-name\" class=\"player-name\">Vorin<span class=\"player-tag\">#KR1</span></h1>");
  EXPECT_EQ(textContent(*findByClass(hero, "profile-meta")), "Updated 3 hours ago");
  EXPECT_EQ(findByClass(hero, "hero-main"), nullptr);

  const Element* button = findByClass(hero, "profile-refresh");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(
      html::serialize(Node{*button}),
      "<button class=\"button profile-refresh\" type=\"button\" data-action=\"refresh\">Update</button>");
}

TEST(ProfileHeaderView, WithoutAVersionTheAvatarHasNoIcon) {
  Header header;
  header.version.reset();
  Node hero = header.render();
  EXPECT_EQ(html::findAllByTag(hero, "img").size(), 0u);
  EXPECT_EQ(textContent(*findByClass(hero, "profile-avatar")), "412");
}

TEST(ProfileHeaderView, WhileRefreshingTheButtonReadsUpdatingAndIsDisabled) {
  Header header;
  header.refreshing = true;
  Node hero = header.render();
  const Element* button = findByClass(hero, "profile-refresh");
  EXPECT_EQ(textContent(*button), "Updating…");
  EXPECT_TRUE(hasAttribute(*button, "disabled"));
}

TEST(ProfileHeaderView, MainChampionSetsTheSplashAndTheMainLine) {
  Header header;
  header.mainChampion = "Ahri";
  Node hero = header.render();
  const Element& section = *hero.element();
  EXPECT_EQ(attributeValue(section, "class"), "hero hero-splash");
  EXPECT_EQ(attributeValue(section, "style"), "--splash: url(\"" + splashArtUrl("Ahri") + "\")");
  EXPECT_EQ(textContent(*findByClass(hero, "profile-meta")), "Updated 3 hours ago Main: Ahri");
  EXPECT_EQ(textContent(*findByClass(hero, "hero-main")), " Main: Ahri");
}

TEST(ProfileHeaderView, AHostileChampionNameStaysInsideTheSplashUrl) {
  Header header;
  header.mainChampion = R"(Evil") ; background: red ; x: url("<\)";
  Node hero = header.render();
  std::string style = *attributeValue(*hero.element(), "style");
  const std::string prefix = "--splash: url(";
  ASSERT_EQ(style.substr(0, prefix.size()), prefix);
  auto url = testing::decodeCssString(std::string_view{style}.substr(prefix.size()));
  ASSERT_TRUE(url) << style;
  EXPECT_EQ(url->value, splashArtUrl(*header.mainChampion));
  EXPECT_EQ(url->rest, ")");

  // In the markup the style stays one attribute value.
  std::string markup = html::serialize(hero);
  auto start = markup.find("style=\"");
  ASSERT_NE(start, std::string::npos);
  auto end = markup.find('"', start + 7);
  EXPECT_EQ(markup.substr(end, 2), "\">");
  EXPECT_EQ(markup.find('<', start), markup.find("<div", start));
}

TEST(ProfileHeaderView, AbsentProfileMembersDrawHarmlessly) {
  Header header;
  header.profile = PlayerProfile{};
  Node hero = header.render();
  EXPECT_EQ(textContent(*findById(hero, "player-name")), "#");
  EXPECT_EQ(textContent(*findByClass(hero, "profile-level")), "0");
  EXPECT_EQ(textContent(*findByClass(hero, "profile-meta")), "Updated ");
  EXPECT_EQ(attributeValue(*findByClass(hero, "profile-icon"), "src"), profileIconUrl("15.21.1", 0));
  EXPECT_EQ(attributeValue(*hero.element(), "data-tier"), "unranked");
}

TEST(ProfileView, MainChampionIsTheMostPlayedOfTheMatches) {
  PlayerProfile profile = vorin();
  std::vector<MatchSummary> matches{matchOn("Lux"), matchOn("Ahri"), matchOn("Ahri")};
  std::optional<std::string> version;
  std::optional<std::string> noError;
  auto parts = renderProfileView({.profile = profile,
                                  .matches = matches,
                                  .version = version,
                                  .refreshing = false,
                                  .refreshError = noError},
                                 kNow);
  ASSERT_FALSE(parts.empty());
  EXPECT_EQ(attributeValue(*parts[0].element(), "style"), "--splash: url(\"" + splashArtUrl("Ahri") + "\")");
  EXPECT_EQ(textContent(*findByClass(parts[0], "hero-main")), " Main: Ahri");

  std::vector<MatchSummary> none;
  parts = renderProfileView(
      {.profile = profile, .matches = none, .version = version, .refreshing = false, .refreshError = noError},
      kNow);
  EXPECT_EQ(attributeValue(*parts[0].element(), "class"), "hero");
  EXPECT_FALSE(hasAttribute(*parts[0].element(), "style"));
  EXPECT_EQ(findByClass(parts[0], "hero-main"), nullptr);
}

} // namespace
} // namespace quillmere
