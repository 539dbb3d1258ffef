// The main screen's wiring as every shell runs it, over a shell whose page,
// loop and network the test plays.

#include <gtest/gtest.h>

#include "core/MainScreen.h"
#include "src/app/App.h"
#include "tests/support/FakeHttpClient.h"
#include "tests/support/ManualTime.h"
#include "ui/PageContract.h"

#include <nlohmann/json.hpp>

#include <set>
#include <vector>

namespace quillmere {
namespace {

using nlohmann::json;
using testing::FakeHttpClient;
using testing::ManualTime;

struct PageCall {
  std::string function;
  json args;
};

class FakeShell final : public AppShell {
public:
  void onPageMessage(MessageHandler handler) override { handler_ = std::move(handler); }
  void callPage(std::string_view function, const json& args) override {
    calls.push_back({std::string(function), args});
  }
  std::unique_ptr<DocumentScript> addDocumentStartScript(const std::string& script) override {
    return std::make_unique<Script>(*this, script);
  }
  std::unique_ptr<NextTurn> nextTurn(std::function<void()> run) override {
    return std::make_unique<Turn>(*this, std::move(run));
  }
  HttpClient& statsHttp() override { return stats; }
  HttpClient& cdnHttp() override { return cdn; }
  Timers& timers() override { return time; }
  const Clock& clock() override { return time; }
  DrawingProbe& drawingProbe() override { return probe_; }
  bool offersRiotKeyWindow() const override { return ownService; }
  void showKeyWindow(SaveRiotKey save) override { keyWindows.push_back(std::move(save)); }

  void pageSays(const json& message) const {
    if (handler_) handler_(message.dump());
  }
  // One turn of the loop: what was scheduled runs, once.
  void turn() {
    auto due = std::exchange(scheduled_, {});
    for (auto* turn : due)
      if (live_.contains(turn)) turn->run();
  }
  [[nodiscard]] std::vector<json> drawings() const {
    std::vector<json> drawn;
    for (const auto& call : calls)
      if (call.function == "render") drawn.push_back(call.args.at(0));
    return drawn;
  }
  [[nodiscard]] bool listening() const { return static_cast<bool>(handler_); }

  FakeHttpClient stats;
  FakeHttpClient cdn;
  ManualTime time;
  std::vector<PageCall> calls;
  std::vector<std::string> startScripts; // those in place now
  bool ownService = true;
  std::vector<SaveRiotKey> keyWindows; // each time the key window was shown

private:
  struct Script final : DocumentScript {
    Script(FakeShell& shell, std::string text) : shell_(shell), text_(std::move(text)) {
      shell_.startScripts.push_back(text_);
    }
    ~Script() override { std::erase(shell_.startScripts, text_); }
    FakeShell& shell_;
    std::string text_;
  };
  struct Turn final : NextTurn {
    Turn(FakeShell& shell, std::function<void()> task) : shell_(shell), run(std::move(task)) {
      shell_.live_.insert(this);
    }
    ~Turn() override { shell_.live_.erase(this); }
    void schedule() override {
      if (!std::ranges::count(shell_.scheduled_, this)) shell_.scheduled_.push_back(this);
    }
    FakeShell& shell_;
    std::function<void()> run;
  };

  MessageHandler handler_;
  DrawingProbe probe_;
  std::vector<Turn*> scheduled_;
  std::set<Turn*> live_;
};

json ready(std::optional<std::string> storedRegion = std::nullopt) {
  json message = {{"type", page::kReadyMessage}, {"storedRegion", nullptr}};
  if (storedRegion) message["storedRegion"] = *storedRegion;
  return message;
}

json submitted(std::string_view text, std::string_view region = "euw1") {
  return {{"type", page::kSubmitMessage}, {"text", text}, {"region", region}, {"clipped", false}};
}

struct AppWiring : ::testing::Test {
  FakeShell shell;
  std::unique_ptr<App> app = wireApplication(shell);
};

TEST_F(AppWiring, TheFirstDocumentDrawsTheIdleScreenOfTheStoredRegionUntilThePageHasMounted) {
  ASSERT_EQ(shell.startScripts.size(), 1u);
  const std::string& script = shell.startScripts.front();
  EXPECT_NE(script.find(page::kRegionStorageKey), std::string::npos);
  EXPECT_NE(script.find("riot-id"), std::string::npos) << "the idle screen's search field";

  shell.pageSays(ready());
  // A page loaded again later shows the screen as it is, not the idle one.
  EXPECT_TRUE(shell.startScripts.empty());
}

TEST_F(AppWiring, DrawsNothingBeforeThePageHasMountedThenWholeThenOnlyTheChanges) {
  shell.pageSays(submitted("Vorin"));
  shell.turn();
  EXPECT_TRUE(shell.drawings().empty()) << "the page asks for its first drawing";

  shell.pageSays(ready("kr"));
  shell.turn();
  shell.pageSays(submitted("Vorin")); // no tag: the form says what is wrong
  shell.pageSays(submitted("Vori"));
  shell.turn();

  const auto drawn = shell.drawings();
  ASSERT_EQ(drawn.size(), 2u) << "two changes in one turn give one drawing";
  EXPECT_EQ(drawn[0].at("drawing"), 1);
  EXPECT_TRUE(drawn[0].at("markup").is_string());
  EXPECT_FALSE(drawn[0].contains("changes"));
  EXPECT_EQ(drawn[1].at("drawing"), 2);
  EXPECT_EQ(drawn[1].at("base"), 1);
  EXPECT_TRUE(drawn[1].at("changes").is_array());
  EXPECT_FALSE(drawn[1].contains("markup"));
}

TEST_F(AppWiring, APageThatMountsAgainGetsAWholeDrawingOfTheScreenAsItIs) {
  shell.pageSays(ready());
  shell.turn();
  shell.pageSays(submitted("Vorin#KR1"));
  shell.turn();
  shell.pageSays(ready()); // the page was loaded again, or lost track of the drawings
  shell.turn();

  const auto drawn = shell.drawings();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[2].at("drawing"), 3);
  ASSERT_TRUE(drawn[2].contains("markup"));
  EXPECT_NE(drawn[2].at("markup").get<std::string>().find(kSearchingText), std::string::npos);
}

TEST_F(AppWiring, PreparesTheTimeTextsOnceShortlyAfterTheFirstMount) {
  EXPECT_FALSE(shell.time.hasTimers());
  shell.pageSays(ready());
  const auto due = shell.time.nextDue();
  EXPECT_GT(due, 0);
  EXPECT_LE(due, 1000);
  shell.time.advance(due);
  shell.pageSays(ready());
  EXPECT_FALSE(shell.time.hasTimers()) << "a page mounted again prepares nothing more";
}

TEST_F(AppWiring, GivesThePageAPlayersScreenToLayOutOutOfSightOnceWhileItIsIdle) {
  const auto warmUps = [&] {
    std::vector<std::string> markups;
    for (const auto& call : shell.calls)
      if (call.function == "layOutAhead") markups.push_back(call.args.at(0).get<std::string>());
    return markups;
  };
  shell.pageSays(ready());
  shell.time.advance(shell.time.nextDue());
  const auto sent = warmUps();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].find("Warmup"), std::string::npos) << "a player's name";
  EXPECT_NE(sent[0].find("match-kda"), std::string::npos) << "the match history";
  shell.turn();
  for (const auto& drawing : shell.drawings())
    EXPECT_EQ(drawing.dump().find("Warmup"), std::string::npos) << "never drawn as the screen";

  shell.pageSays(ready());
  EXPECT_FALSE(shell.time.hasTimers());
  EXPECT_EQ(warmUps().size(), 1u);
}

TEST_F(AppWiring, GivesNoWarmUpOnceASearchHasBegun) {
  shell.pageSays(ready());
  shell.pageSays(submitted("Vorin#KR1"));
  shell.turn();
  shell.time.advance(shell.time.nextDue());
  for (const auto& call : shell.calls) EXPECT_NE(call.function, "layOutAhead");
}

TEST_F(AppWiring, RemembersTheRegionOfASearchInThePageOnceItShowsTheSearch) {
  shell.pageSays(ready());
  shell.turn();
  shell.calls.clear();
  shell.pageSays(submitted("Vorin#KR1", "kr"));
  EXPECT_TRUE(shell.calls.empty()) << "nothing before the turn's drawing";
  shell.turn();

  ASSERT_EQ(shell.calls.size(), 2u);
  EXPECT_EQ(shell.calls[0].function, "render");
  EXPECT_EQ(shell.calls[1].function, "store");
  EXPECT_EQ(shell.calls[1].args, json::array({page::kRegionStorageKey, "kr"}));
  shell.turn();
  EXPECT_EQ(shell.calls.size(), 2u) << "stored once";
}

TEST_F(AppWiring, ALookupForWantOfAKeyOpensTheKeyWindowWhichSavesTheKeyToTheService) {
  shell.pageSays(ready());
  shell.pageSays(submitted("Vorin#KR1"));
  ASSERT_TRUE(shell.stats.hasPending());
  shell.stats.answer(503, R"({"error":{"code":"RIOT_KEY_MISSING","message":"No key."}})");
  ASSERT_EQ(shell.keyWindows.size(), 1u);

  std::optional<KeyVerdict> verdict;
  shell.keyWindows.front()("RGAPI-new", [&](KeyVerdict v) { verdict = std::move(v); });
  ASSERT_TRUE(shell.stats.hasPending());
  EXPECT_EQ(shell.stats.next().method, "PUT");
  EXPECT_EQ(json::parse(shell.stats.next().body), json({{"key", "RGAPI-new"}}));
  shell.stats.answer(200, R"({"accepted":true,"verdict":"accepted","message":"Riot accepted the key."})");
  ASSERT_TRUE(verdict);
  EXPECT_TRUE(verdict->accepted);
  EXPECT_EQ(verdict->message, "Riot accepted the key.");

  // A service that fails says why in the window, not by ending anything.
  shell.keyWindows.front()("RGAPI-other", [&](KeyVerdict v) { verdict = std::move(v); });
  shell.stats.failNoAnswer();
  EXPECT_FALSE(verdict->accepted);
  EXPECT_FALSE(verdict->message.empty());
}

TEST_F(AppWiring, AnOperatorsServiceOffersNoKeyWindow) {
  shell.ownService = false;
  EXPECT_FALSE(app->offersRiotKeyWindow());
  app->showRiotKeyWindow();
  shell.pageSays(ready());
  shell.pageSays(submitted("Vorin#KR1"));
  shell.stats.answer(503, R"({"error":{"code":"RIOT_KEY_MISSING","message":"No key."}})");
  EXPECT_TRUE(shell.keyWindows.empty());
}

TEST_F(AppWiring, StopsListeningToThePageWhenItGoes) {
  EXPECT_TRUE(shell.listening());
  app.reset();
  EXPECT_FALSE(shell.listening());
}

} // namespace
} // namespace quillmere
