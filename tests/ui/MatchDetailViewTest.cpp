// Match rows that open in place, and the older games under them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/StaticData.h"
#include "tests/support/HtmlQuery.h"
#include "ui/html/Serialize.h"
#include "ui/views/MatchHistoryView.h"

namespace quillmere {
namespace {

using html::Element;
using html::findAllByClass;
using html::findAllByTag;
using html::findByTag;
using html::findByClass;
using html::findById;
using html::Node;
using html::textContent;

// Midnight UTC at the start of 2026, in milliseconds since the Unix epoch.
constexpr std::int64_t kNow = 1'767'225'600'000;
const std::optional<std::string> kVersion = "15.21.1";
// The puuid of the player whose history is shown. twoTeams() gives its first player the same
// value, and that match is what marks the player's row.
const std::optional<std::string> kSearched = "p1";

// Builds a lost match whose id is the part that matters: it must equal a key in the open-match map
// for the row to open. The single item 0 draws an empty slot and no image.
MatchSummary row(std::string id) {
  MatchSummary m;
  m.matchId = std::move(id);
  m.championName = "Ahri";
  m.win = false;
  m.items = {0};
  return m;
}

// Name and tag are optional because a participant may come without a Riot ID. The seven item
// entries, three of them nonzero, account for the seven slots and three images counted later. No
// gold value is assigned, which shows up as a dash in the Gold column.
MatchParticipant player(std::string puuid, std::optional<std::string> name, std::optional<std::string> tag) {
  MatchParticipant p;
  p.puuid = std::move(puuid);
  p.gameName = std::move(name);
  p.tagLine = std::move(tag);
  p.championName = "Jinx";
  p.kills = 7;
  p.deaths = 4;
  p.assists = 12;
  p.cs = 187;
  p.damageToChampions = 23456;
  p.items = {3031, 0, 3006, 0, 0, 0, 3340};
  return p;
}

// The losing team is listed first on purpose of the ordering check: the view has to move team 200,
// the winner, to the front. The third value of each team is its kill count, so the captions read 9
// kills for the Red team and 3 for the Blue team.
MatchDetail twoTeams() {
  MatchDetail detail;
  detail.matchId = "m1";
  detail.teams = {
      MatchTeam{100, false, 3, {player("p1", "Vorin", "KR1"), player("p9", std::nullopt, std::nullopt)}},
      MatchTeam{200, true, 9, {player("p2", "Ahri Fan", "EUW")}}};
  return detail;
}

// Fills in the version and the searched player, so that tests vary only the recent matches, the
// older ones and the set of open rows.
Node history(const std::vector<MatchSummary>& matches, const OlderMatches& older,
             const std::map<std::string, OpenMatch>& open) {
  return renderMatchHistory({.matches = matches,
                             .version = kVersion,
                             .older = older,
                             .openMatches = open,
                             .searchedPuuid = kSearched},
                            kNow);
}

// Not loading, not exhausted and without an error: the state in which the enabled Show more button
// appears. Tests copy it and change one field at a time.
const OlderMatches kMore{.rows = {}, .loading = false, .exhausted = false, .error = {}};

TEST(MatchDetailView, AnOpenRowShowsBothTeamsWinnersFirstWithThePlayerMarked) {
  const std::vector<MatchSummary> matches{row("m1"), row("m2")};
  // Only m1 has an entry, so the first row is open and the second is closed.
  const std::map<std::string, OpenMatch> open{{"m1", twoTeams()}};
  const Node view = history(matches, kNothingOlder, open);

  const auto toggles = findAllByClass(view, "match-toggle");
  ASSERT_EQ(toggles.size(), 2u);
  EXPECT_EQ(attributeValue(*toggles[0], "aria-expanded"), "true");
  EXPECT_EQ(attributeValue(*toggles[0], "aria-controls"), "match-detail-m1");
  EXPECT_EQ(attributeValue(*toggles[1], "aria-expanded"), "false");
  // A closed row has no detail element, so there is no id for aria-controls to name.
  EXPECT_FALSE(hasAttribute(*toggles[1], "aria-controls"));
  ASSERT_NE(findById(view, "match-detail-m1"), nullptr);
  EXPECT_EQ(findAllByClass(view, "match-detail").size(), 1u) << "the closed row shows no detail";

  const auto tables = findAllByTag(view, "table");
  ASSERT_EQ(tables.size(), 2u);
  // The winners' table comes first although the data lists the losers first.
  EXPECT_EQ(attributeValue(*tables[0], "class"), "team team-win");
  const Node winners{*tables[0]};
  const Node losers{*tables[1]};
  EXPECT_EQ(textContent(*findByTag(winners, "caption")), "Victory Red team, 9 kills");
  EXPECT_EQ(textContent(*findByTag(losers, "caption")), "Defeat Blue team, 3 kills");
  // textContent joins the cells without separators, so the seven column headings run together.
  EXPECT_EQ(textContent(*findByTag(losers, "thead")), "ChampionPlayerKDACSDamageGoldItems");

  const auto players = findAllByClass(losers, "team-player");
  ASSERT_EQ(players.size(), 2u);
  const Node self{*players[0]};
  EXPECT_EQ(attributeValue(*players[0], "class"), "team-player team-player-self");
  EXPECT_EQ(findByClass(self, "team-lookup"), nullptr) << "the shown player is not offered again";
  EXPECT_EQ(textContent(*findByClass(self, "team-name")), "Vorin#KR1 (this player)");
  // Reads as the name, 7/4/12, 187 CS, 23,456 damage and a dash for the missing gold. The item
  // cell adds images but no text.
  EXPECT_EQ(textContent(*players[0]), "Vorin#KR1 (this player)7/4/1218723,456\u2014");
  EXPECT_EQ(attributeValue(*findByTag(self, "img"), "src"), championIconUrl("15.21.1", "Jinx"));
  EXPECT_EQ(findAllByClass(self, "item-slot").size(), 7u);
  // Entries of 0 keep their slot but draw no image, which leaves 3031, 3006 and 3340.
  EXPECT_EQ(findAllByTag(Node{*findByClass(self, "team-items")}, "img").size(), 3u);
  const Node nameless{*players[1]};
  EXPECT_EQ(textContent(*findByClass(nameless, "team-name")), "Unknown player");
  EXPECT_EQ(findByClass(nameless, "team-lookup"), nullptr) << "no Riot ID to look up";

  const Element* lookUp = findByClass(winners, "team-lookup");
  ASSERT_NE(lookUp, nullptr);
  EXPECT_EQ(attributeValue(*lookUp, "data-action"), "look-up");
  // The button carries the puuid as its value, while its visible text is the Riot ID.
  EXPECT_EQ(attributeValue(*lookUp, "data-value"), "p2");
  EXPECT_EQ(attributeValue(*lookUp, "type"), "button");
  EXPECT_EQ(textContent(*lookUp), "Ahri Fan#EUW");
}

TEST(MatchDetailView, LoadingAndErrorStayInsideTheRow) {
  const std::vector<MatchSummary> matches{row("m1")};
  // Covers the remaining kinds of OpenMatch: still loading, failed, and a detail that arrived with
  // no teams. Each has its own text inside the same wrapper, whose id is built from the match id.
  const std::pair<OpenMatch, std::string> cases[] = {
      {DetailLoading{},
       "<div class=\"match-detail\" id=\"match-detail-m1\"><p class=\"status\" role=\"status\">"
       "<span class=\"spinner\" aria-hidden=\"true\"></span>Loading both teams\u2026</p></div>"},
      {DetailFailed{"Try again in a moment."},
       "<div class=\"match-detail\" id=\"match-detail-m1\"><p class=\"status status-error\" role=\"alert\">"
       "Try again in a moment.</p></div>"},
      {MatchDetail{}, "<div class=\"match-detail\" id=\"match-detail-m1\"><p class=\"muted\">"
                      "The service sent no teams for this game.</p></div>"},
  };
  for (const auto& [open, expected] : cases) {
    const Node view = history(matches, kNothingOlder, {{"m1", open}});
    EXPECT_EQ(html::serialize(Node{*findByClass(view, "match-detail")}), expected);
  }
}

TEST(MatchDetailView, HostileNamesStayText) {
  MatchDetail detail;
  // Hostile text goes into the puuid, name and tag here, and into the champion and match id below,
  // so both text content and attribute values are exercised.
  MatchParticipant p = player("p\"><i>", "<img src=x onerror=alert(1)>", "\"><b>");
  p.championName = "\"><script>";
  detail.teams = {MatchTeam{100, true, 1, {p}}};
  // The row and the map key use the same odd id. If they differed, the row would stay closed and
  // the detail's names would not be drawn at all.
  const std::string html = html::serialize(history({row("m1\"><x>")}, kNothingOlder, {{"m1\"><x>", detail}}));
  for (const char* raw : {"<img src=x", "<b>", "<script>", "<i>", "<x>"})
    EXPECT_EQ(html.find(raw), std::string::npos) << raw;
  EXPECT_NE(html.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
  // The puuid sits inside an attribute, so its double quote must be escaped along with the angle
  // brackets.
  EXPECT_NE(html.find("data-value=\"p&quot;&gt;&lt;i&gt;\""), std::string::npos);
}

TEST(MatchDetailView, OlderRowsFollowTheRecentOnesAndShowMoreSaysWhatItDoes) {
  OlderMatches older = kMore;
  older.rows = {row("m3")};
  const Node view = history({row("m1"), row("m2")}, older, {});
  std::vector<std::string> keys;
  for (const Element* r : findAllByClass(view, "match"))
    keys.push_back(attributeValue(*r, "data-key").value_or(""));
  // The order follows the document: the recent rows in their given order, then the older one.
  EXPECT_EQ(keys, (std::vector<std::string>{"match-m1", "match-m2", "match-m3"}));

  struct Case {
    OlderMatches older;
    std::string tail; // what follows the list
  };
  OlderMatches loading = kMore;
  loading.loading = true;
  OlderMatches failed = kMore;
  failed.error = "Riot is down.";
  // While loading, the button stays but is disabled and relabelled. After an error the message
  // stands before an enabled button, so the user can try again. With nothing older, neither is
  // drawn.
  const Case cases[] = {
      {kMore,
       "<button type=\"button\" class=\"button match-more\" data-action=\"show-more\">Show more</button>"},
      {loading, "<button type=\"button\" class=\"button match-more\" data-action=\"show-more\" disabled>"
                "Loading\u2026</button>"},
      {failed,
       "<p class=\"status status-error match-more-error\" role=\"alert\">Riot is down.</p>"
       "<button type=\"button\" class=\"button match-more\" data-action=\"show-more\">Show more</button>"},
      {kNothingOlder, ""},
  };
  for (const Case& c : cases) {
    const std::string html = html::serialize(history({row("m1")}, c.older, {}));
    // Takes what follows the last closing ol tag; 5 is the length of that tag. Item lists use ul,
    // so they cannot be mistaken for the end of the match list.
    const std::string afterList = html.substr(html.rfind("</ol>") + 5);
    // The section's closing tag is always left over after the list, so it is added here instead of
    // in each case.
    EXPECT_EQ(afterList, c.tail + "</section>");
  }
  // Only older games, none of the most recent: still a history, not the empty line.
  EXPECT_NE(findByClass(history({}, older, {}), "matches"), nullptr);
}

} // namespace
} // namespace quillmere
