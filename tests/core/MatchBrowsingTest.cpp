// Opening a match row, paging to older games and looking up a player of an
// open match, on the main screen with a fake service.

#include <gtest/gtest.h>

#include "core/MainScreen.h"
#include "core/StaticDataVersionLoader.h"
#include "tests/support/FakeHttpClient.h"
#include "tests/support/ManualTime.h"

namespace quillmere {
namespace {

using testing::FakeHttpClient;
using testing::ManualTime;

// Matches m{first} to m{last}, newest first.
std::string matchList(int first, int last) {
  // Both bounds are included: matchList(21, 40) is a full page of twenty rows, matchList(41, 45) a
  // short one of five.
  std::string list = "[";
  for (int i = first; i <= last; ++i)
    list += (i > first ? "," : "") + std::string(R"({"matchId":"m)") + std::to_string(i) + R"(","win":true})";
  return list + "]";
}

// p2 has a full Riot ID and p3 lacks the tag, which the lookup test relies on. The matchId stays
// m3 even when this answers a request for m4 or m30; the m30 case shows that the screen files a
// detail under the row that was opened.
constexpr const char* kDetail = R"({"matchId":"m3","teams":[
  {"teamId":100,"win":false,"kills":3,"participants":[{"puuid":"p1","gameName":"Vorin","tagLine":"KR1"}]},
  {"teamId":200,"win":true,"kills":9,"participants":[{"puuid":"p2","gameName":"Ahri Fan","tagLine":"EUW"},
                                                     {"puuid":"p3","gameName":"Nameless"}]}]})";

// Members are built from top to bottom, so the fakes exist before the client and loader that take
// them, and the screen, built last, is destroyed first. Keep that order when adding one.
struct MatchBrowsing : ::testing::Test {
  FakeHttpClient http;
  FakeHttpClient cdn;
  ManualTime time;
  StatsClient client{http, time, time, "https://stats.test"};
  StaticDataVersionLoader versions{cdn, "https://cdn.test"};
  MainScreen screen{client, versions, {[] {}, [](std::string_view) {}}};

  // Ends whatever a test left running. Both conditions are checked again after each step, so a
  // request or timer that a step brings about is ended too; pending requests go before timers.
  void TearDown() override {
    while (http.hasPending() || time.hasTimers()) {
      if (http.hasPending())
        http.answer(404);
      else
        time.fireNext();
    }
  }

  // std::get throws when the lookup is in another state, so call this only while a player is
  // loaded.
  const Loaded& loaded() const { return std::get<Loaded>(screen.state().lookup); }
  std::vector<std::string> olderIds() const {
    std::vector<std::string> ids;
    for (const MatchSummary& m : loaded().older.rows) ids.push_back(m.matchId.value_or("?"));
    return ids;
  }
  // Answers the profile first and the match list second, the order in which the screen asks. The
  // default of 20 equals the page limit, so the list counts as full and older games can be asked
  // for.
  void loadPlayer(int matches = 20) {
    screen.search("euw1", "Vorin", "KR1");
    http.answer(200, R"({"puuid":"p1","region":"euw1","gameName":"Vorin","tagLine":"KR1"})");
    http.answer(200, matchList(1, matches));
    ASSERT_TRUE(std::holds_alternative<Loaded>(screen.state().lookup));
  }
};

TEST_F(MatchBrowsing, ARowOpensWithItsTeamsAndClosesAgain) {
  loadPlayer();
  screen.toggleMatch("m3");
  EXPECT_EQ(http.next().url, "https://stats.test/v1/matches/m3");
  EXPECT_TRUE(std::holds_alternative<DetailLoading>(loaded().openMatches.at("m3")));
  http.answer(200, kDetail);
  const auto& detail = std::get<MatchDetail>(loaded().openMatches.at("m3"));
  ASSERT_EQ(detail.teams.size(), 2u);
  EXPECT_EQ(detail.teams[1].participants[0].gameName, "Ahri Fan");
  EXPECT_FALSE(detail.teams[1].participants[1].tagLine);

  screen.toggleMatch("m3");
  EXPECT_TRUE(loaded().openMatches.empty());
  EXPECT_FALSE(http.hasPending());
}

TEST_F(MatchBrowsing, ALateOrFailedDetailStaysInItsRow) {
  loadPlayer();
  screen.toggleMatch("m4");
  screen.toggleMatch("m4"); // closed before the teams came
  // Closing the row left its request pending; the late answer must not bring the entry back.
  http.answer(200, kDetail);
  EXPECT_TRUE(loaded().openMatches.empty());

  screen.toggleMatch("m5");
  screen.toggleMatch("m6");
  // Answers go to the oldest pending request, so this one reaches m5 and leaves m6 waiting.
  http.answer(503, R"({"error":{"code":"SERVICE_UNAVAILABLE","message":"Try again in a moment."}})");
  EXPECT_EQ(std::get<DetailFailed>(loaded().openMatches.at("m5")).message, "Try again in a moment.");
  EXPECT_TRUE(std::holds_alternative<DetailLoading>(loaded().openMatches.at("m6")))
      << "the other row waits on";
  // A 200 whose JSON is not an object holds no detail, so the row fails with the general message.
  http.answer(200, "[]");
  EXPECT_EQ(std::get<DetailFailed>(loaded().openMatches.at("m6")).message,
            "Something went wrong. Try again.");

  screen.toggleMatch("m99"); // no row has it
  screen.toggleMatch("");
  EXPECT_FALSE(http.hasPending());
  EXPECT_EQ(loaded().openMatches.size(), 2u);

  screen.toggleMatch("m7");
  screen.search("euw1", "Other", "EUW"); // another player takes the screen
  // This answers the m7 request, sent before the new search. The search itself is still
  // unanswered, so the lookup must stay Loading.
  http.answer(200, kDetail);
  EXPECT_TRUE(std::holds_alternative<Loading>(screen.state().lookup));
}

TEST_F(MatchBrowsing, ShowMorePagesFromTheLastRowUntilTheServiceHasNoMore) {
  loadPlayer();
  EXPECT_FALSE(loaded().older.exhausted);
  screen.showMoreMatches();
  EXPECT_TRUE(loaded().older.loading);
  screen.showMoreMatches(); // one page at a time
  EXPECT_EQ(http.next().url, "https://stats.test/v1/players/p1/matches?limit=20&before=m20");
  // Twenty-one rows come back, m20 to m40; m20 is dropped, which leaves m21 to m40.
  http.answer(200, matchList(20, 40)); // a row already shown is not shown twice
  EXPECT_EQ(olderIds().size(), 20u);
  EXPECT_EQ(olderIds().front(), "m21");
  EXPECT_FALSE(loaded().older.loading);

  // The service fetches the next page from Riot first.
  screen.showMoreMatches();
  EXPECT_EQ(http.next().url, "https://stats.test/v1/players/p1/matches?limit=20&before=m40");
  // The 202 names a job; once that reports done, the same page is asked for again with before=m40
  // unchanged.
  http.answer(202, R"({"jobId":"h1"})");
  http.answer(200, R"({"status":"done"})");
  EXPECT_EQ(http.next().url, "https://stats.test/v1/players/p1/matches?limit=20&before=m40");
  // Five rows are fewer than the limit of 20, so nothing older remains.
  http.answer(200, matchList(41, 45));
  EXPECT_EQ(olderIds().back(), "m45");
  EXPECT_TRUE(loaded().older.exhausted);
  EXPECT_EQ(loaded().matches.size(), 20u) << "the cards keep describing the most recent";

  screen.showMoreMatches();
  EXPECT_FALSE(http.hasPending());
}

TEST_F(MatchBrowsing, AFailedPageSaysSoAndCanBeAskedAgain) {
  loadPlayer();
  screen.showMoreMatches();
  http.answer(202, R"({"jobId":"h1"})");
  http.answer(200, R"({"status":"failed","error":"Riot is down."})");
  EXPECT_EQ(loaded().older.error, "Riot is down.");
  EXPECT_FALSE(loaded().older.loading);

  screen.showMoreMatches();
  EXPECT_FALSE(loaded().older.error);
  http.answer(202, R"({"jobId":"h2"})");
  http.answer(200, R"({"status":"done"})");
  // A second 202 after a finished job ends the attempt with a message instead of starting another
  // wait.
  http.answer(202, R"({"jobId":"h2"})"); // still not there
  EXPECT_EQ(loaded().older.error, "The older games are not ready yet. Try again in a moment.");
}

TEST_F(MatchBrowsing, AFewGamesOfferNoMore) {
  loadPlayer(7);
  EXPECT_TRUE(loaded().older.exhausted);
  screen.showMoreMatches();
  EXPECT_FALSE(http.hasPending());
}

TEST_F(MatchBrowsing, AnUpdateKeepsTheOlderRowsAndTheOpenOnes) {
  loadPlayer();
  screen.showMoreMatches();
  http.answer(200, matchList(21, 40));
  screen.toggleMatch("m30");
  http.answer(200, kDetail);

  screen.refresh();
  http.answer(202, R"({"jobId":"r1"})");
  http.answer(200, R"({"status":"done"})");
  http.answer(200, R"({"puuid":"p1","region":"euw1","gameName":"Vorin","tagLine":"KR1"})");
  // m0 to m19 replace m1 to m20 as the recent games. m20 would be lost between the two lists, so
  // it moves to the front of the older rows: 1 + 20 = 21.
  http.answer(200, matchList(0, 19)); // one new game on top
  ASSERT_EQ(loaded().matches.size(), 20u);
  ASSERT_EQ(olderIds().size(), 21u);
  EXPECT_EQ(olderIds().front(), "m20") << "the game the new one pushed down";
  EXPECT_EQ(olderIds().back(), "m40");
  EXPECT_TRUE(std::holds_alternative<MatchDetail>(loaded().openMatches.at("m30")));
  EXPECT_FALSE(loaded().older.exhausted);
}

TEST_F(MatchBrowsing, APlayerOfAnOpenMatchIsLookedUpInTheSameRegion) {
  loadPlayer();
  screen.picked("kr"); // the form's choice since the search
  screen.lookUpPlayer("p2");
  EXPECT_FALSE(http.hasPending()) << "no open match has the player yet";

  screen.toggleMatch("m3");
  http.answer(200, kDetail);
  screen.lookUpPlayer("p3"); // no tag: not a Riot ID
  EXPECT_FALSE(http.hasPending());
  // The region comes from the search that found the shown player, euw1, not from the kr picked
  // since, and the form is set back to match.
  screen.lookUpPlayer("p2");
  EXPECT_EQ(http.next().url, "https://stats.test/v1/players/euw1/Ahri%20Fan/EUW");
  EXPECT_EQ(screen.state().form.text, "Ahri Fan#EUW");
  EXPECT_EQ(screen.state().form.region, "euw1");
}

} // namespace
} // namespace quillmere
