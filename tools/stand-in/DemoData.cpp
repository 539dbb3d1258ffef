/*
 * Invents players with ranks and match histories, and turns them into JSON. A player's seed comes
 * from the region and the case-folded Riot ID, so the same player comes out the same each time,
 * with times counted back from the last fetch. Ladder positions are computed as one integer score
 * and converted to tier, division and LP at the edges. A refresh adds one new match and moves the
 * solo standing with it. Matches are kept newest first and rank history oldest first, an order
 * that paging and refreshing rely on.
 */
#include "DemoData.h"

#include "AsciiCase.h"
#include "MatchShowcase.h"
#include "Prng.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace quillmere::standin {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

constexpr int kMatchHistoryLength = 50;
constexpr int kHighestLadderScore = 7 * 400 - 1; // DIAMOND I 99 LP

// The order is part of the score: a tier's index times 400 is where it starts.
constexpr std::array<std::string_view, 7> kLadderTiers{"IRON",     "BRONZE",  "SILVER", "GOLD",
                                                       "PLATINUM", "EMERALD", "DIAMOND"};
// Lowest first, since a division's index times 100 is added to the score.
constexpr std::array<std::string_view, 4> kDivisions{"IV", "III", "II", "I"};

// Champion names as the static-data CDN spells them in file names.
constexpr std::array<std::string_view, 32> kChampions{
    "Ahri",     "MissFortune", "Jinx",    "LeeSin",   "Thresh",     "Yasuo",  "Lux",     "Ezreal",
    "Kaisa",    "Darius",      "Garen",   "Leona",    "MonkeyKing", "Vi",     "Zed",     "Caitlyn",
    "Sett",     "Seraphine",   "Orianna", "JarvanIV", "Nami",       "Khazix", "Vayne",   "Akali",
    "Renekton", "Ashe",        "Lulu",    "Viego",    "Sylas",      "Jhin",   "DrMundo", "KogMaw"};

// Picks depend on the list's length and order, so an edit here changes the items of generated
// players.
constexpr std::array<int, 30> kItems{3031, 3006, 3020, 3047, 3111, 3157, 3089, 3153, 3071, 3078,
                                     6672, 6653, 3046, 3094, 3036, 3072, 3065, 3074, 6692, 3190,
                                     3050, 3107, 2065, 3742, 3068, 1055, 1056, 1054, 3009, 3158};
constexpr std::array<int, 3> kTrinkets{3340, 3363, 3364};

// Weights are relative to their sum, which pickQueue computes, so they need not add up to 100.
struct QueueWeight {
  int queueId;
  int weight;
};
// 830 (co-op against bots) stands for a queue the client shows as "Other".
constexpr std::array<QueueWeight, 9> kQueues{
    {{420, 36}, {440, 14}, {400, 10}, {430, 5}, {450, 15}, {490, 5}, {1700, 7}, {1900, 4}, {830, 4}}};

constexpr std::string_view kPuuidAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Score 1375 is tier 3 (GOLD, from 1200) with 175 left, so division III and 75 LP. Scores outside
// the ladder are clamped to its ends.
Standing standingFromScore(int score) {
  score = std::clamp(score, 0, kHighestLadderScore);
  return Standing{std::string(kLadderTiers[static_cast<std::size_t>(score / 400)]),
                  std::string(kDivisions[static_cast<std::size_t>(score % 400 / 100)]), score % 100};
}

// The inverse of standingFromScore: GOLD III 75 LP gives 3 * 400 + 1 * 100 + 75 = 1375. An unknown
// tier gets index 7, hence 2800 or more, which the clamp there brings back to the top.
int scoreOf(const Standing& standing) {
  const auto tier = std::find(kLadderTiers.begin(), kLadderTiers.end(), standing.tier) - kLadderTiers.begin();
  const auto division = std::find(kDivisions.begin(), kDivisions.end(), standing.rank) - kDivisions.begin();
  return static_cast<int>(tier * 400 + division * 100) + standing.lp;
}

// Walks the list and takes each weight off the roll: 0 to 35 gives queue 420, 36 to 49 gives 440,
// 50 to 59 gives 400, and so on.
int pickQueue(Prng& rng) {
  int total = 0;
  for (const auto& queue : kQueues) total += queue.weight;
  int roll = rng.between(0, total - 1);
  for (const auto& queue : kQueues) {
    if (roll < queue.weight) return queue.queueId;
    roll -= queue.weight;
  }
  // The roll stays below the total, so the loop has returned by now; this satisfies the compiler.
  return kQueues.front().queueId;
}

// The champions a player plays most, from a stream of its own so that an
// update picks from the same ones.
std::array<std::string_view, 3> mainsOf(std::uint64_t seed) {
  Prng rng(seed ^ stableHash("mains"));
  std::array<std::string_view, 3> mains{};
  std::size_t chosen = 0;
  while (chosen < mains.size()) {
    const auto& name = rng.pick(std::span<const std::string_view>(kChampions));
    // Looks only at the part filled so far; a champion already chosen is simply drawn again.
    if (std::find(mains.begin(), mains.begin() + static_cast<std::ptrdiff_t>(chosen), name) ==
        mains.begin() + static_cast<std::ptrdiff_t>(chosen)) {
      mains[chosen++] = name;
    }
  }
  return mains;
}

// The mains get 35, 20 and 10 percent of the games. The other 35 percent draw from the whole list
// and may hit a main again.
std::string pickChampion(Prng& rng, const std::array<std::string_view, 3>& mains) {
  const int roll = rng.between(0, 99);
  if (roll < 35) return std::string(mains[0]);
  if (roll < 55) return std::string(mains[1]);
  if (roll < 65) return std::string(mains[2]);
  return std::string(rng.pick(std::span<const std::string_view>(kChampions)));
}

// The order of the draws is part of the result: adding, removing or moving one changes what
// follows from the same seed.
DemoMatch makeMatch(Prng& rng, const std::array<std::string_view, 3>& mains, int queueId) {
  DemoMatch match;
  match.queueId = queueId;
  match.championName = pickChampion(rng, mains);
  match.win = rng.chance(53);

  const bool aram = queueId == 450;
  const bool arena = queueId == 1700;
  const bool quickGame = aram || arena || queueId == 1900;
  if (quickGame) {
    // 14 to 25 minutes, against 23 to 39 for a full game below.
    match.durationS = rng.between(840, 1500);
  } else if (rng.chance(6)) {
    match.durationS = rng.between(900, 1140); // an early surrender
  } else {
    match.durationS = rng.between(1380, 2340);
  }

  const int minutesPlayed = match.durationS / 60;
  match.kills = rng.between(0, aram ? 22 : 14);
  match.deaths = rng.chance(8) ? 0 : rng.between(1, 12);
  match.assists = rng.between(0, aram ? 35 : 22);
  if (arena) {
    match.cs = 0;
  } else {
    // A rate instead of a total keeps the count in line with the length: 30 minutes at 75 per ten
    // give 225.
    const int csPerTenMinutes = aram ? rng.between(15, 35) : rng.between(12, 92);
    match.cs = minutesPlayed * csPerTenMinutes / 10;
  }

  // About one item per six minutes: 1800 s gives 5, varied to between 4 and 6. The cap of 6 leaves
  // the seventh slot for the trinket.
  const int filled = std::clamp(match.durationS / 360 + rng.between(-1, 1), 2, 6);
  match.items.assign(7, 0);
  // The slot advances only when the item is new, so a bag holds no duplicates. The list must stay
  // longer than six items for this loop to end.
  for (auto slot = match.items.begin(); slot != match.items.begin() + filled;) {
    const int item = rng.pick(std::span<const int>(kItems));
    if (std::find(match.items.begin(), slot, item) == slot) *slot++ = item;
  }
  // Empty slots sit anywhere in the bag, as they do in real games.
  for (std::size_t slot = 5; slot > 0; --slot) {
    // A Fisher-Yates shuffle of slots 0 to 5. Slot 6 stays out, as its position marks the trinket.
    std::swap(match.items[slot],
              match.items[static_cast<std::size_t>(rng.between(0, static_cast<int>(slot)))]);
  }
  match.items[6] = quickGame ? 0 : rng.pick(std::span<const int>(kTrinkets));
  return match;
}

std::string makePuuid(Prng& rng) {
  std::string puuid;
  for (int i = 0; i < 48; ++i) {
    puuid +=
        kPuuidAlphabet[static_cast<std::size_t>(rng.between(0, static_cast<int>(kPuuidAlphabet.size()) - 1))];
  }
  return puuid;
}

// Region "euw1" gives "EUW1_"; the match number is appended to it.
std::string matchIdPrefix(std::string_view region) {
  std::string prefix;
  for (char c : region) prefix += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return prefix + "_";
}

// Solo/Duo history: a random walk placed so that it crosses a division line.
RankedQueue makeSoloQueue(Prng& rng, TimePoint lastFetched) {
  const int samples = rng.between(10, 18);
  // Only the shape of the walk counts here; the offset below places it on the ladder.
  std::vector<int> walk{0};
  for (int i = 1; i < samples; ++i) {
    walk.push_back(walk.back() + (rng.chance(56) ? rng.between(15, 28) : -rng.between(12, 25)));
  }
  const auto [low, high] = std::minmax_element(walk.begin(), walk.end());
  // A division line from BRONZE II to DIAMOND IV; some sample lies below it, some on or above.
  const int line = rng.between(6, 24) * 100;
  const int offset = line - *high + rng.between(0, *high - *low - 1);

  RankedQueue solo;
  solo.queueType = "RANKED_SOLO_5x5";
  auto recordedAt = lastFetched - minutes(rng.between(1, 90));
  // Goes from the newest sample back in time, 10 to 40 hours a step; the reverse afterwards puts
  // the oldest first.
  for (auto step = walk.rbegin(); step != walk.rend(); ++step) {
    solo.history.push_back(LpSample{standingFromScore(offset + *step), recordedAt});
    recordedAt -= hours(rng.between(10, 40));
  }
  std::reverse(solo.history.begin(), solo.history.end());
  // The current standing is the last sample, so the history ends where the profile says the player
  // is.
  solo.standing = solo.history.back().standing;
  solo.wins = rng.between(40, 220);
  solo.losses = std::max(10, solo.wins + rng.between(-25, 20));
  return solo;
}

RankedQueue makeFlexQueue(Prng& rng, const Standing& solo) {
  RankedQueue flex;
  flex.queueType = "RANKED_FLEX_SR";
  // Stays near the solo score, at most 350 below or 200 above, and is clamped to the ladder. This
  // queue gets no history.
  flex.standing = standingFromScore(scoreOf(solo) + rng.between(-350, 200));
  flex.wins = rng.between(5, 60);
  flex.losses = rng.between(5, 60);
  return flex;
}

bool isApex(std::string_view tier) {
  return tier == "MASTER" || tier == "GRANDMASTER" || tier == "CHALLENGER";
}

// Apex LP has no ceiling and no division; a tier the ladder does not know lands on its top.
Standing movedBy(const Standing& standing, int change) {
  // An apex loss stops at 0 LP and does not demote: 10 LP minus 20 stays in the tier with 0.
  if (isApex(standing.tier)) return Standing{standing.tier, standing.rank, std::max(0, standing.lp + change)};
  // Going through the score handles promotion and demotion: DIAMOND IV 10 LP is 2410, and a loss
  // of 20 gives 2390, EMERALD I 90 LP.
  return standingFromScore(scoreOf(standing) + change);
}

// Points into the player's ranks, so it holds only until that vector changes. Null when the player
// has no solo queue.
RankedQueue* soloQueueOf(DemoPlayer& player) {
  const auto solo = std::find_if(player.ranks.begin(), player.ranks.end(), [](const RankedQueue& queue) {
    return queue.queueType == "RANKED_SOLO_5x5";
  });
  return solo == player.ranks.end() ? nullptr : &*solo;
}

nlohmann::json standingJson(const Standing& standing) {
  return {{"tier", standing.tier}, {"rank", standing.rank}, {"lp", standing.lp}};
}

} // namespace

std::span<const std::string_view> demoChampions() {
  return kChampions;
}

std::span<const int> demoItems() {
  return kItems;
}

// "euw1", "Vorin" and "KR1" give "euw1/vorin#kr1". The region is taken as given, so its case does
// matter.
std::string playerKey(std::string_view region, std::string_view gameName, std::string_view tagLine) {
  std::string key(region);
  key += '/';
  key += toAsciiLower(gameName);
  key += '#';
  key += toAsciiLower(tagLine);
  return key;
}

DemoPlayer makeDemoPlayer(std::string_view region, std::string_view gameName, std::string_view tagLine,
                          TimePoint lastFetched, DemoKind kind) {
  DemoPlayer player;
  player.seed = stableHash(playerKey(region, gameName, tagLine));
  player.region = region;
  player.gameName = gameName;
  player.tagLine = tagLine;
  player.lastFetched = lastFetched;
  player.playsMatches = kind == DemoKind::Ranked;

  Prng rng(player.seed);
  player.puuid = makePuuid(rng);
  player.profileIconId = rng.between(1, 6000);
  player.summonerLevel = rng.between(30, 650);
  // Such a player has an identity but neither ranks nor matches.
  if (!player.playsMatches) return player;

  player.ranks.push_back(makeSoloQueue(rng, lastFetched));
  // Reads the solo standing from the front, so the solo queue has to be added first.
  if (rng.chance(75)) player.ranks.push_back(makeFlexQueue(rng, player.ranks.front().standing));

  const auto mains = mainsOf(player.seed);
  const auto idPrefix = matchIdPrefix(region);
  player.newestMatchNumber = 7'000'000'000LL + rng.between(0, 900'000'000);
  // The cursor is the end of the match being made. Each start is that end minus the duration, and
  // the next older match ends some minutes before that start, so games do not overlap.
  auto cursor = lastFetched - minutes(rng.between(10, 120));
  for (int i = 0; i < kMatchHistoryLength; ++i) {
    auto match = makeMatch(rng, mains, pickQueue(rng));
    // Numbers fall with age, which leaves those above the newest free for applyRefresh.
    match.matchId = idPrefix + std::to_string(player.newestMatchNumber - i);
    match.gameStart = cursor - seconds(match.durationS);
    cursor = match.gameStart - minutes(rng.chance(70) ? rng.between(3, 40) : rng.between(60, 1800));
    player.matches.push_back(std::move(match));
  }
  showcaseShownMatches(player.matches, kChampions);
  return player;
}

void applyRefresh(DemoPlayer& player, TimePoint finishedAt) {
  // Counted first, because the number is part of this update's seed below.
  ++player.refreshes;
  // Times stay distinct even when two updates finish within the same second.
  player.lastFetched = std::max(finishedAt, player.lastFetched + seconds(1));
  if (!player.playsMatches) return;

  // Each update has its own stream, so the n-th one draws the same values no matter what was drawn
  // before.
  Prng rng(player.seed ^ stableHash("update " + std::to_string(player.refreshes)));
  // Fixed to queue 420, as the result also moves the solo standing.
  auto match = makeMatch(rng, mainsOf(player.seed), 420);
  // Needs a match to exist, and the reference must not be used after the insert at the end, which
  // may move the elements.
  const auto& newest = player.matches.front();
  match.matchId = matchIdPrefix(player.region) + std::to_string(++player.newestMatchNumber);
  // When updates follow closely, the computed start could fall before the last game; one second
  // after it keeps the order strict.
  match.gameStart = std::max(player.lastFetched - seconds(match.durationS) - minutes(rng.between(1, 10)),
                             newest.gameStart + seconds(1));

  const int change = match.win ? rng.between(15, 28) : -rng.between(12, 25);
  if (auto* solo = soloQueueOf(player)) {
    solo->standing = movedBy(solo->standing, change);
    (match.win ? solo->wins : solo->losses) += 1;
    auto recordedAt = player.lastFetched;
    // Keeps the sample times strictly rising even if the last one lies at or after the fetch time.
    if (!solo->history.empty())
      recordedAt = std::max(recordedAt, solo->history.back().recordedAt + seconds(1));
    solo->history.push_back(LpSample{solo->standing, recordedAt});
  }
  // Goes to the front to keep newest first. The list is not trimmed, so it grows by one with each
  // update.
  player.matches.insert(player.matches.begin(), std::move(match));
}

nlohmann::json profileJson(const DemoPlayer& player) {
  // An explicit array, so a player without ranks gives [] and not null.
  auto ranks = nlohmann::json::array();
  for (const auto& queue : player.ranks) {
    auto history = nlohmann::json::array();
    for (const auto& sample : queue.history) {
      auto point = standingJson(sample.standing);
      point["recordedAt"] = formatIsoTime(sample.recordedAt);
      history.push_back(std::move(point));
    }
    auto entry = standingJson(queue.standing);
    entry["queueType"] = queue.queueType;
    entry["wins"] = queue.wins;
    entry["losses"] = queue.losses;
    entry["history"] = std::move(history);
    ranks.push_back(std::move(entry));
  }
  return {{"puuid", player.puuid},
          {"region", player.region},
          {"gameName", player.gameName},
          {"tagLine", player.tagLine},
          {"profileIconId", player.profileIconId},
          {"summonerLevel", player.summonerLevel},
          {"lastFetched", formatIsoTime(player.lastFetched)},
          {"ranks", std::move(ranks)}};
}

nlohmann::json matchesJson(const DemoPlayer& player, std::size_t limit) {
  return matchesJson(player, player.matches.begin(), limit);
}

std::optional<nlohmann::json> olderMatchesJson(const DemoPlayer& player, std::string_view beforeMatchId,
                                               std::size_t limit) {
  const auto before = std::find_if(player.matches.begin(), player.matches.end(),
                                   [&](const DemoMatch& match) { return match.matchId == beforeMatchId; });
  // An unknown id gives nullopt, while the oldest match's id gives an empty list, so callers can
  // tell a bad cursor from the end.
  if (before == player.matches.end()) return std::nullopt;
  return matchesJson(player, before + 1, limit);
}

nlohmann::json matchesJson(const DemoPlayer& player, std::vector<DemoMatch>::const_iterator first,
                           std::size_t limit) {
  auto list = nlohmann::json::array();
  // Stops at the limit or the end, whichever comes first; a limit of 0 gives [].
  for (auto match = first; match != player.matches.end() && list.size() < limit; ++match) {
    list.push_back({{"matchId", match->matchId},
                    {"championName", match->championName},
                    {"win", match->win},
                    {"kills", match->kills},
                    {"deaths", match->deaths},
                    {"assists", match->assists},
                    {"cs", match->cs},
                    {"durationS", match->durationS},
                    {"queueId", match->queueId},
                    {"gameStart", formatIsoTime(match->gameStart)},
                    {"items", match->items}});
  }
  return list;
}

} // namespace quillmere::standin
