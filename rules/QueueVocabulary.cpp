/*
 * Maps queue ids and ranked standings to display text, style keys and a comparable score.
 * standingOf reduces either record type to one borrowed view, which tierDisplay and lpScore then
 * work on. The tier and division lists are matched exactly, in upper case, and their order carries
 * the score, so reordering them changes the results.
 */
#include "rules/QueueVocabulary.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace quillmere {
namespace {

constexpr std::array<std::pair<std::int64_t, std::string_view>, 8> kQueueNames{{
    {400, "Normal Draft"},
    {420, "Ranked Solo/Duo"},
    {430, "Normal Blind"},
    {440, "Ranked Flex"},
    {450, "ARAM"},
    {490, "Quickplay"},
    {1700, "Arena"},
    {1900, "URF"},
}};

constexpr std::array<std::string_view, 7> kLadderTiers{"IRON",     "BRONZE",  "SILVER", "GOLD",
                                                       "PLATINUM", "EMERALD", "DIAMOND"};
// Lowest division first, because the position is multiplied by kDivisionSpan.
constexpr std::array<std::string_view, 4> kDivisions{"IV", "III", "II", "I"};
constexpr std::array<std::string_view, 3> kApexTiers{"MASTER", "GRANDMASTER", "CHALLENGER"};

constexpr std::int64_t kTierSpan = 400;
constexpr std::int64_t kDivisionSpan = 100;
constexpr std::int64_t kApexBase = static_cast<std::int64_t>(kLadderTiers.size()) * kTierSpan;

// Touches only A to Z, so the result does not depend on the locale and other bytes pass through.
char asciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), asciiLower);
  return out;
}

bool isApex(std::string_view tier) {
  return std::find(kApexTiers.begin(), kApexTiers.end(), tier) != kApexTiers.end();
}

// Position in the list, or 0 when the text is not in it.
template <std::size_t N>
std::int64_t indexIn(const std::array<std::string_view, N>& list, std::string_view text) {
  const auto it = std::find(list.begin(), list.end(), text);
  // An unknown text shares 0 with the first entry, so callers cannot tell the two apart.
  return it == list.end() ? 0 : static_cast<std::int64_t>(it - list.begin());
}

// LP comes from the service unchecked; an absurd value must not overflow.
std::int64_t plusLp(std::int64_t base, std::int64_t lp) {
  std::int64_t sum = 0;
  // Overflow needs both operands to have the same sign, so the sign of lp picks the limit.
  if (__builtin_add_overflow(base, lp, &sum))
    return lp > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  return sum;
}

// The view points into the optional's own string and is valid only while that string lives
// unchanged.
std::string_view textOr(const std::optional<std::string>& text) {
  return text ? std::string_view(*text) : std::string_view();
}

} // namespace

std::string queueName(std::optional<std::int64_t> queueId) {
  if (queueId) {
    for (const auto& [id, name] : kQueueNames)
      if (id == *queueId) return std::string(name);
  }
  return "Other";
}

std::string rankedQueueLabel(std::string_view queueType) {
  return queueType == kSoloQueue ? "Solo/Duo" : "Flex";
}

Standing standingOf(const RankEntry& entry) {
  return Standing{textOr(entry.tier), textOr(entry.rank), entry.lp.value_or(0)};
}

Standing standingOf(const LpPoint& point) {
  return Standing{textOr(point.tier), textOr(point.rank), point.lp.value_or(0)};
}

std::string tierWord(std::string_view tier) {
  // front() and substr(1) below need at least one character.
  if (tier.empty()) return {};
  return tier.front() + lowerAscii(tier.substr(1));
}

std::string tierDisplay(const Standing& standing) {
  std::string word = tierWord(standing.tier);
  if (isApex(standing.tier)) return word;
  word += ' ';
  word += standing.division;
  return word;
}

std::int64_t lpScore(const Standing& standing) {
  // The apex tiers ignore the division and differ by LP alone: MASTER with 50 LP and CHALLENGER
  // with 50 LP both score 2850.
  if (isApex(standing.tier)) return plusLp(kApexBase, standing.lp);
  // GOLD II with 45 LP scores 3 * 400 + 2 * 100 + 45 = 1445.
  return plusLp(indexIn(kLadderTiers, standing.tier) * kTierSpan +
                    indexIn(kDivisions, standing.division) * kDivisionSpan,
                standing.lp);
}

std::string tierKey(const RankEntry* entry) {
  // A null entry and an absent tier both become an empty view, which the other overload turns into
  // "unranked".
  return tierKey(entry ? textOr(entry->tier) : std::string_view());
}

std::string tierKey(std::string_view tier) {
  return tier.empty() ? "unranked" : lowerAscii(tier);
}

} // namespace quillmere
