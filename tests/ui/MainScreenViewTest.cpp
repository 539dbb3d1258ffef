/*
 * Checks the element tree that renderMainScreen builds from a MainScreenState and a fixed clock
 * value. A test sets the state's lookup, or leaves it at its default, renders once, and then
 * either walks the tree with the query helpers or compares serialized markup with an exact string.
 * The queries return pointers and references to elements, so tests that use them keep the rendered
 * Node in a local meanwhile. The SearchFormView tests leave the lookup alone and vary the form
 * part of the state, which the same render call draws in the top bar.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/MainScreenState.h"
#include "tests/support/HtmlQuery.h"
#include "ui/html/Serialize.h"
#include "ui/views/MainScreenView.h"

namespace quillmere {
namespace {

using html::childElements;
using html::Element;
using html::findByClass;
using html::findById;
using html::Node;
using html::textContent;

// Milliseconds since the Unix epoch. It is passed in rather than read from the system clock, so
// texts that depend on age come out the same on every run. The lastFetched value in profileNamed
// lies exactly one hour before it.
constexpr std::int64_t kNow = 1'767'225'600'000; // 2026-01-01T00:00:00Z

// Returns a reference into the tree it is given, so the caller's Node must outlive the result. The
// checks use EXPECT because ASSERT returns without a value and therefore compiles only in
// functions that return void.
const Element& mainContent(const Node& screen) {
  const Element* content = findByClass(screen, "content");
  EXPECT_NE(content, nullptr);
  EXPECT_EQ(content->tag, "main");
  return *content;
}

// Finds the button by its class alone. The first SearchFormView test confirms that the element
// found this way is the submit button labelled Search.
const Element& searchButton(const Node& screen) {
  const Element* button = findByClass(screen, "button-primary");
  EXPECT_NE(button, nullptr);
  return *button;
}

// Fills in a profile with no rank entries and a fixed tag, level and fetch time. Tests that need
// ranks or another tag change the returned value before they put it into Loaded.
PlayerProfile profileNamed(std::string gameName) {
  PlayerProfile profile;
  profile.gameName = std::move(gameName);
  profile.tagLine = "EUW";
  profile.summonerLevel = 30;
  profile.lastFetched = "2025-12-31T23:00:00Z";
  return profile;
}

TEST(MainScreenView, FrameHoldsTheBrandAndTheSearchFormAboveTheContent) {
  // The default state is enough here, because the top bar and the content element are drawn
  // whatever the lookup holds.
  Node screen = renderMainScreen(MainScreenState{}, kNow);
  const Element& app = *screen.element();
  EXPECT_EQ(app.tag, "div");
  EXPECT_EQ(attributeValue(app, "class"), "app");
  auto parts = childElements(app);
  // ASSERT ends the test on a wrong count, so the indexing below cannot run past the end of the
  // vector.
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0]->tag, "header");
  EXPECT_EQ(attributeValue(*parts[0], "class"), "topbar");
  EXPECT_EQ(parts[1]->tag, "main");

  auto topbar = childElements(*parts[0]);
  ASSERT_EQ(topbar.size(), 2u);
  EXPECT_EQ(attributeValue(*topbar[0], "class"), "brand");
  // Comparing the serialized text also pins the order of the attributes, the lack of whitespace
  // between tags and the explicit closing tag on the childless path elements.
  EXPECT_EQ(
      html::serialize(Node{*topbar[0]}),
      "<span class=\"brand\"><svg class=\"logo\" viewBox=\"0 0 32 32\" width=\"26\" height=\"26\" "
      "aria-hidden=\"true\"><path d=\"M16 2 30 16 16 30 2 16Z\" fill=\"none\" stroke=\"currentColor\" "
      "stroke-width=\"2\"></path><path d=\"M6 21c4-1 5-5 9-6s6-4 11-5\" fill=\"none\" "
      "stroke=\"var(--win)\" stroke-width=\"2.5\" stroke-linecap=\"round\"></path></svg>Quillmere</span>");
  EXPECT_EQ(topbar[1]->tag, "form");
}

TEST(MainScreenView, IdleShowsTheInvitation) {
  Node screen = renderMainScreen(MainScreenState{}, kNow);
  EXPECT_EQ(html::serialize(Node{mainContent(screen)}),
            "<main class=\"content\"><div class=\"empty\"><h1 class=\"empty-title\">Find a player</h1>"
            "<p class=\"muted\">Search a Riot ID to see their rank, recent form and match "
            "history.</p></div></main>");
  // Searching is blocked only while a lookup is running, so the idle screen offers an enabled
  // button.
  EXPECT_FALSE(hasAttribute(searchButton(screen), "disabled"));
}

TEST(MainScreenView, LoadingShowsASpinnerStatusAndDisablesSearch) {
  MainScreenState state;
  // The text held by Loading is drawn as it stands, after the spinner. The spinner is hidden from
  // assistive technology, so the status role announces the text alone.
  state.lookup = Loading{"Searching…"};
  Node screen = renderMainScreen(state, kNow);
  EXPECT_EQ(html::serialize(Node{mainContent(screen)}),
            "<main class=\"content\"><p class=\"status\" role=\"status\">"
            "<span class=\"spinner\" aria-hidden=\"true\"></span>Searching…</p></main>");
  const Element& button = searchButton(screen);
  EXPECT_TRUE(hasAttribute(button, "disabled"));
  // An empty optional means that the attribute is written as a bare name, which differs from an
  // attribute with an empty string as its value.
  EXPECT_EQ(findAttribute(button, "disabled")->value, std::nullopt);
  // Only the button is blocked: the text and the region stay editable.
  EXPECT_FALSE(hasAttribute(*findById(screen, "riot-id"), "disabled"));
  EXPECT_FALSE(hasAttribute(*findById(screen, "region"), "disabled"));
}

TEST(MainScreenView, ErrorShowsTheMessageAsAnAlert) {
  MainScreenState state;
  // The angle brackets and the ampersand show that the message is inserted as text: each of them
  // must come out as an entity in the markup below.
  state.lookup = Failed{"Riot ID not found. <Check> & retry"};
  Node screen = renderMainScreen(state, kNow);
  EXPECT_EQ(html::serialize(Node{mainContent(screen)}),
            "<main class=\"content\"><p class=\"status status-error\" role=\"alert\">"
            "Riot ID not found. &lt;Check&gt; &amp; retry</p></main>");
  // After a failure the button is enabled again, so the user can retry at once.
  EXPECT_FALSE(hasAttribute(searchButton(screen), "disabled"));
}

// The sidebar's cards after the ranked card, as (tag, label) pairs.
std::vector<std::string> sidebarCardsAfterRanked(const Element& sidebar) {
  // Stays empty if there is no card labelled Recent form, which makes the comparison in the
  // calling test fail instead of passing by accident.
  std::vector<std::string> cards;
  for (const Element* card : childElements(sidebar)) {
    // Cards are skipped until the one labelled Recent form. From then on the vector is not empty,
    // so the second condition keeps each later card whatever its label. A card without aria-label
    // is listed by its aria-labelledby id instead, which is where "section champions-heading"
    // comes from.
    if (attributeValue(*card, "aria-label") == "Recent form" || !cards.empty())
      cards.push_back(card->tag + " " +
                      attributeValue(*card, "aria-label")
                          .value_or(attributeValue(*card, "aria-labelledby").value_or("")));
  }
  return cards;
}

TEST(MainScreenView, LoadedWithoutMatchesKeepsTheEmptyRecentFormCardAndTheEmptyHistoryLine) {
  MainScreenState state;
  // Loaded takes the profile first and its matches second; the empty braces stand for no matches.
  state.lookup = Loaded{profileNamed("Vorin"), {}};
  Node screen = renderMainScreen(state, kNow);
  auto parts = childElements(mainContent(screen));
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0]->tag, "section");
  EXPECT_TRUE(hasClass(*parts[0], "hero"));
  EXPECT_TRUE(hasClass(*parts[1], "layout"));
  auto columns = childElements(*parts[1]);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0]->tag, "aside");
  EXPECT_EQ(attributeValue(*columns[0], "class"), "sidebar");
  // Without matches there is no champions card, so Recent form is the last card in the sidebar and
  // back() below picks it.
  EXPECT_EQ(sidebarCardsAfterRanked(*columns[0]), std::vector<std::string>{"section Recent form"});
  EXPECT_EQ(html::serialize(Node{*childElements(*columns[0]).back()}),
            "<section class=\"card\" aria-label=\"Recent form\"></section>");
  // The history column shrinks to a single paragraph here, with no section or heading around it.
  EXPECT_EQ(html::serialize(Node{*columns[1]}),
            "<p class=\"empty\">No matches found. Play a game and press Update.</p>");
}

TEST(MainScreenView, LoadedWithMatchesShowsFormThenChampionsThenTheHistory) {
  MainScreenState state;
  MatchSummary match;
  match.matchId = "EUW1_1";
  match.championName = "Ahri";
  match.win = true;
  state.lookup = Loaded{profileNamed("Vorin"), {match}};
  Node screen = renderMainScreen(state, kNow);
  const Element* layout = findByClass(screen, "layout");
  ASSERT_NE(layout, nullptr);
  auto columns = childElements(*layout);
  ASSERT_EQ(columns.size(), 2u);
  // The outer parentheses are needed because the preprocessor would otherwise split the macro's
  // arguments at the comma between the two strings.
  EXPECT_EQ(sidebarCardsAfterRanked(*columns[0]),
            (std::vector<std::string>{"section Recent form", "section champions-heading"}));
  EXPECT_EQ(attributeValue(*columns[1], "aria-labelledby"), "matches-heading");
  EXPECT_EQ(html::findAllByClass(Node{*columns[1]}, "match").size(), 1u);
}

TEST(MainScreenView, TheRankedCardStandsFirstInTheSidebarWithTheScreensEmblemFlags) {
  MainScreenState state;
  PlayerProfile profile = profileNamed("Vorin");
  // A flex queue entry, chosen to match the flex flag set below.
  profile.ranks.push_back(RankEntry{.queueType = "RANKED_FLEX_SR",
                                    .tier = "GOLD",
                                    .rank = "I",
                                    .lp = 5,
                                    .wins = std::nullopt,
                                    .losses = std::nullopt,
                                    .history = {}});
  state.lookup = Loaded{profile, {}};
  // The flag sits in the screen state, not in the profile. The test thus proves that it travels
  // from the state through the sidebar to the ranked card, which then draws the fallback badge.
  state.failedEmblems.flex = true;
  Node screen = renderMainScreen(state, kNow);
  const Element* sidebar = findByClass(screen, "sidebar");
  ASSERT_NE(sidebar, nullptr);
  auto cards = childElements(*sidebar);
  ASSERT_FALSE(cards.empty());
  EXPECT_EQ(attributeValue(*cards[0], "aria-label"), "Ranked");
  const Node card{*cards[0]};
  const Element* badge = findByClass(card, "rank-emblem-fallback");
  ASSERT_NE(badge, nullptr);
  // The tier arrives in capitals as GOLD and is shown as Gold in the label.
  EXPECT_EQ(attributeValue(*badge, "aria-label"), "Gold emblem");
}

TEST(MainScreenView, RefreshErrorStandsBetweenHeaderAndLayout) {
  MainScreenState state;
  state.lookup = Loaded{profileNamed("Vorin"), {}};
  // The refresh error is a separate field beside the lookup, so a failed refresh leaves the loaded
  // profile on screen. It adds one part to the two that a loaded screen otherwise has.
  state.refreshError = "Something went wrong. Try again.";
  Node screen = renderMainScreen(state, kNow);
  auto parts = childElements(mainContent(screen));
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_TRUE(hasClass(*parts[0], "hero"));
  EXPECT_EQ(html::serialize(Node{*parts[1]}),
            "<p class=\"status status-error\" role=\"alert\">Something went wrong. Try again.</p>");
  EXPECT_TRUE(hasClass(*parts[2], "layout"));
}

TEST(MainScreenView, ServiceTextsNeverBecomeMarkup) {
  MainScreenState state;
  // The name already contains a written-out entity. Its ampersand must be escaped again, so that
  // the reader sees the characters as the service sent them.
  PlayerProfile profile = profileNamed("</script><b onclick=\"x()\">&amp;");
  profile.tagLine = "<i>";
  state.lookup = Loaded{profile, {}};
  state.form.text = "\"><script>alert(1)</script>";
  std::string markup = html::serialize(renderMainScreen(state, kNow));
  EXPECT_EQ(markup.find("<b "), std::string::npos);
  EXPECT_EQ(markup.find("<i>"), std::string::npos);
  EXPECT_EQ(markup.find("<script"), std::string::npos);
  // In text content the double quotes stay as they are, while ampersands and angle brackets become
  // entities.
  EXPECT_NE(
      markup.find("&lt;/script&gt;&lt;b onclick=\"x()\"&gt;&amp;amp;<span class=\"player-tag\">#&lt;i&gt;"),
      std::string::npos);
  // The typed text lands in an attribute value, where a raw double quote would end the value
  // early, so here quotes are escaped as well.
  EXPECT_NE(markup.find("value=\"&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\""), std::string::npos);
}

TEST(SearchFormView, DrawsTheFieldsWithTheTypedTextAndTheChosenRegion) {
  MainScreenState state;
  state.form.text = "Vorin#KR1";
  // A region that is not first in the list, so the selected mark cannot come from list position
  // alone.
  state.form.region = "na1";
  Node screen = renderMainScreen(state, kNow);
  const Element* form = findByClass(screen, "search");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->tag, "form");
  // Turns off the browser's built-in form validation; the message drawn from validationMessage
  // takes its place.
  EXPECT_TRUE(hasAttribute(*form, "novalidate"));

  const Element* input = findById(screen, "riot-id");
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(attributeValue(*input, "class"), "search-input");
  EXPECT_EQ(attributeValue(*input, "placeholder"), "Search a Riot ID, e.g. Vorin#KR1");
  EXPECT_EQ(attributeValue(*input, "autocomplete"), "off");
  EXPECT_EQ(attributeValue(*input, "spellcheck"), "false");
  EXPECT_EQ(attributeValue(*input, "value"), "Vorin#KR1");
  EXPECT_EQ(attributeValue(*input, "aria-invalid"), "false");
  // With no message there is no element for aria-describedby to point at, so the attribute is left
  // out, whereas aria-invalid is written out as false.
  EXPECT_FALSE(hasAttribute(*input, "aria-describedby"));
  EXPECT_EQ(findById(screen, "search-error"), nullptr);

  Node formNode{*form};
  // Each label is tied to its field by id, so renaming riot-id or region means changing the label
  // too.
  auto labels = html::findAllByTag(formNode, "label");
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(attributeValue(*labels[0], "for"), "riot-id");
  EXPECT_EQ(textContent(*labels[0]), "Riot ID");
  EXPECT_EQ(attributeValue(*labels[1], "for"), "region");
  EXPECT_EQ(textContent(*labels[1]), "Region");

  const Element* select = findById(screen, "region");
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(html::serialize(Node{*select}),
            "<select id=\"region\" class=\"search-region\"><option value=\"euw1\">EUW</option>"
            "<option value=\"eun1\">EUNE</option><option value=\"na1\" selected>NA</option>"
            "<option value=\"kr\">KR</option></select>");

  const Element& button = searchButton(screen);
  EXPECT_EQ(attributeValue(button, "class"), "button button-primary");
  EXPECT_EQ(attributeValue(button, "type"), "submit");
  EXPECT_EQ(textContent(button), "Search");
}

TEST(SearchFormView, AStandingMessageMarksTheInputInvalidAndAnnouncesIt) {
  MainScreenState state;
  state.form.text = "nohash";
  // The test supplies the message itself as part of the form state, and the view is expected to
  // show it word for word.
  state.form.validationMessage = "Enter a Riot ID as Name#TAG, for example Vorin#KR1.";
  Node screen = renderMainScreen(state, kNow);
  const Element* input = findById(screen, "riot-id");
  EXPECT_EQ(attributeValue(*input, "aria-invalid"), "true");
  // Must equal the id of the error paragraph, or screen readers cannot connect the message with
  // the input.
  EXPECT_EQ(attributeValue(*input, "aria-describedby"), "search-error");
  const Element* form = findByClass(screen, "search");
  // The error paragraph is expected as the last child of the form, after the fields and the
  // button.
  const Element* error = childElements(*form).back();
  EXPECT_EQ(html::serialize(Node{*error}), "<p id=\"search-error\" class=\"search-error\" role=\"alert\">"
                                           "Enter a Riot ID as Name#TAG, for example Vorin#KR1.</p>");
}

} // namespace
} // namespace quillmere
