#include "RankedDemo.h"

#include "AsciiCase.h"

#include <initializer_list>

namespace quillmere::standin {
namespace {

using std::chrono::hours;

constexpr std::string_view kSolo = "RANKED_SOLO_5x5";
constexpr std::string_view kFlex = "RANKED_FLEX_SR";

// Samples a day apart, oldest first; the last one an hour before the fetch.
std::vector<LpSample> history(std::initializer_list<Standing> standings, TimePoint lastFetched) {
  std::vector<LpSample> samples;
  auto recordedAt = lastFetched - hours(1) - hours(24) * static_cast<int>(standings.size() - 1);
  for (const Standing& standing : standings) {
    samples.push_back(LpSample{standing, recordedAt});
    recordedAt += hours(24);
  }
  return samples;
}

// A standing whose current tier, division and LP are those of its last sample.
RankedQueue sampled(std::string_view queueType, int wins, int losses, std::vector<LpSample> samples) {
  const Standing current = samples.back().standing;
  return RankedQueue{std::string(queueType), current, wins, losses, std::move(samples)};
}

RankedQueue unsampled(std::string_view queueType, Standing standing, int wins, int losses) {
  return RankedQueue{std::string(queueType), std::move(standing), wins, losses, {}};
}

// Promotions, demotions and a climb into the apex tiers, dropping out once.
std::vector<RankedQueue> climber(TimePoint at) {
  auto solo = sampled(kSolo, 212, 180,
                      history({{"DIAMOND", "III", 60},
                               {"DIAMOND", "III", 82},
                               {"DIAMOND", "II", 4},
                               {"DIAMOND", "III", 85},
                               {"DIAMOND", "II", 20},
                               {"DIAMOND", "II", 71},
                               {"DIAMOND", "I", 15},
                               {"DIAMOND", "I", 62},
                               {"DIAMOND", "I", 90},
                               {"MASTER", "I", 0},
                               {"MASTER", "I", 23},
                               {"DIAMOND", "I", 75},
                               {"MASTER", "I", 3},
                               {"MASTER", "I", 48}},
                              at));
  // Flex comes first and has a history of its own; neither changes what is shown first.
  auto flex = sampled(kFlex, 31, 27,
                      history({{"EMERALD", "II", 10}, {"EMERALD", "III", 70}, {"EMERALD", "III", 44}}, at));
  return {std::move(flex), std::move(solo), unsampled(kSolo, {"IRON", "IV", 3}, 1, 9),
          unsampled("RANKED_TFT", {"GOLD", "I", 50}, 12, 12)};
}

std::vector<RankedQueue> apex(TimePoint at) {
  return {sampled(kSolo, 402, 301,
                  history({{"GRANDMASTER", "I", 610},
                           {"GRANDMASTER", "I", 880},
                           {"CHALLENGER", "I", 1040},
                           {"CHALLENGER", "I", 1200}},
                          at)),
          unsampled(kFlex, {"SILVER", "IV", 0}, 0, 0)};
}

// WOOD is no tier: it has no emblem file and no tier colour.
std::vector<RankedQueue> wood(TimePoint at) {
  return {sampled(kSolo, 14, 17, history({{"WOOD", "II", 10}, {"WOOD", "II", 55}, {"WOOD", "II", 40}}, at)),
          unsampled(kFlex, {"BRONZE", "I", 60}, 8, 5)};
}

} // namespace

std::optional<std::vector<RankedQueue>> rankedDemoRanks(std::string_view gameName, TimePoint lastFetched) {
  const auto name = toAsciiLower(gameName);
  if (name == "nohistory") return std::vector{unsampled(kSolo, {"GOLD", "II", 75}, 45, 40)};
  if (name == "onepoint")
    return std::vector{sampled(kSolo, 20, 18, history({{"SILVER", "I", 30}}, lastFetched))};
  if (name == "twopoints")
    return std::vector{
        sampled(kSolo, 61, 66, history({{"PLATINUM", "IV", 10}, {"GOLD", "I", 80}}, lastFetched))};
  if (name == "climber") return climber(lastFetched);
  if (name == "apex") return apex(lastFetched);
  if (name == "wood") return wood(lastFetched);
  return std::nullopt;
}

} // namespace quillmere::standin
