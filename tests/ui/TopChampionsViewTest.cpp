#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/StaticData.h"
#include "tests/support/HtmlQuery.h"
#include "ui/html/Serialize.h"
#include "ui/views/TopChampionsView.h"

namespace quillmere {
namespace {

using html::childElements;
using html::Element;
using html::findAllByClass;
using html::findAllByTag;
using html::findByClass;
using html::Node;
using html::textContent;

const std::optional<std::string> kVersion = "15.21.1";

TEST(TopChampionsView, RowsShowAverageKdaRateAndGames) {
  struct Case {
    ChampionStats champion;
    const char* kda;
    const char* rate;
    const char* rateClass;
    const char* games;
  };
  const Case cases[] = {
      {{"Ahri", 3, 2, 15, 6, 21}, "6.00 KDA", "67%", "rate-good", "3 games"},
      // Averages decide the digits: 13 / 8 = 1.625 would read 1.63.
      {{"Jinx", 5, 1, 6, 8, 7}, "1.62 KDA", "20%", "rate-bad", "5 games"},
      {{"Lux", 1, 1, 4, 0, 9}, "Perfect KDA", "100%", "rate-good", "1 game"},
      {{"Zed", 2, 1, 3, 3, 3}, "2.00 KDA", "50%", "rate-good", "2 games"},
      {{"Vi", 100, 49, 300, 200, 400}, "3.50 KDA", "49%", "rate-bad", "100 games"},
      {{"Nami", 1, 0, 0, 5, 0}, "0.00 KDA", "0%", "rate-bad", "1 game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.champion.championName);
    auto card = renderTopChampionsCard({c.champion}, kVersion);
    ASSERT_TRUE(card);
    const Element* name = findByClass(*card, "champion-name");
    ASSERT_NE(name, nullptr);
    auto nameLines = childElements(*name);
    ASSERT_EQ(nameLines.size(), 2u);
    EXPECT_EQ(textContent(*nameLines[0]), c.champion.championName);
    EXPECT_EQ(html::serialize(Node{*nameLines[1]}), std::string("<p class=\"muted\">") + c.kda + "</p>");
    EXPECT_EQ(html::serialize(Node{*findByClass(*card, "champion-rate")}),
              std::string("<div class=\"champion-rate\"><p class=\"") + c.rateClass + "\">" + c.rate +
                  "</p><p class=\"muted\">" + c.games + "</p></div>");
  }
}

TEST(TopChampionsView, CardListsTheGivenChampionsInOrderWithIconsOnceTheVersionIsKnown) {
  std::vector<ChampionStats> champions{{"Ahri", 3, 2, 15, 6, 21}, {"Kai'Sa", 2, 0, 1, 2, 3}};
  auto card = renderTopChampionsCard(champions, kVersion);
  ASSERT_TRUE(card);
  const Element& section = *card->element();
  EXPECT_EQ(section.tag, "section");
  EXPECT_EQ(attributeValue(section, "class"), "card");
  EXPECT_EQ(attributeValue(section, "aria-labelledby"), "champions-heading");
  auto parts = childElements(section);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(html::serialize(Node{*parts[0]}),
            "<h2 id=\"champions-heading\" class=\"card-heading\">Top champions</h2>");
  EXPECT_EQ(parts[1]->tag, "ul");
  EXPECT_EQ(attributeValue(*parts[1], "class"), "champions");

  auto rows = findAllByClass(*card, "champion");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1]->tag, "li");
  auto cells = childElements(*rows[1]);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(html::serialize(Node{*cells[0]}),
            "<img src=\"" + championIconUrl("15.21.1", "Kai'Sa") + "\" alt=\"\" width=\"36\" height=\"36\">");
  EXPECT_EQ(textContent(*cells[1]), "Kai'Sa2.00 KDA");

  auto withoutVersion = renderTopChampionsCard(champions, std::nullopt);
  EXPECT_TRUE(findAllByTag(*withoutVersion, "img").empty());
  EXPECT_EQ(childElements(*findAllByClass(*withoutVersion, "champion")[0]).size(), 2u);
}

TEST(TopChampionsView, NoChampionsDrawNoCard) {
  EXPECT_FALSE(renderTopChampionsCard({}, kVersion));
}

} // namespace
} // namespace quillmere
