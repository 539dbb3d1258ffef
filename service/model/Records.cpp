#include "model/Records.h"

#include <array>
#include <utility>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace quillmere::service {
namespace {

std::string caseOnlyFolded(std::string_view text) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .foldCase()
      .toUTF8String(out);
  return out;
}

std::string caseFolded(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* folding = icu::Normalizer2::getNFKCCasefoldInstance(status);
  const auto given =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  std::string out;
  if (U_FAILURE(status)) return caseOnlyFolded(text);
  const icu::UnicodeString folded = folding->normalize(given, status);
  (U_SUCCESS(status) ? folded : icu::UnicodeString(given).foldCase()).toUTF8String(out);
  return out;
}

constexpr std::array<std::pair<JobKind, std::string_view>, 3> kKindNames{{
    {JobKind::lookup, "lookup"},
    {JobKind::refresh, "refresh"},
    {JobKind::history, "history"},
}};
constexpr std::array<std::pair<JobState, std::string_view>, 4> kStateNames{{
    {JobState::queued, "queued"},
    {JobState::running, "running"},
    {JobState::done, "done"},
    {JobState::failed, "failed"},
}};

template <typename E, std::size_t N>
std::string_view nameIn(const std::array<std::pair<E, std::string_view>, N>& table, E value) {
  for (const auto& [entry, name] : table)
    if (entry == value) return name;
  return {};
}

template <typename E, std::size_t N>
std::optional<E> valueIn(const std::array<std::pair<E, std::string_view>, N>& table, std::string_view name) {
  for (const auto& [entry, entryName] : table)
    if (entryName == name) return entry;
  return std::nullopt;
}

} // namespace

std::string riotIdKey(const RiotId& id) {
  return caseFolded(id.gameName) + "#" + caseFolded(id.tagLine);
}

std::string riotIdAsAsked(const RiotId& id) {
  return caseOnlyFolded(id.gameName) + "#" + caseOnlyFolded(id.tagLine);
}

bool tracksLpHistory(std::string_view queueType) {
  return queueType == kSoloQueue || queueType == kFlexQueue;
}

bool differsFrom(const Standing& now, const std::optional<LpSample>& last) {
  return !last || last->tier != now.tier || last->rank != now.rank || last->lp != now.lp;
}

std::string_view nameOf(JobKind kind) {
  return nameIn(kKindNames, kind);
}
std::string_view nameOf(JobState state) {
  return nameIn(kStateNames, state);
}
std::optional<JobKind> jobKindNamed(std::string_view name) {
  return valueIn(kKindNames, name);
}
std::optional<JobState> jobStateNamed(std::string_view name) {
  return valueIn(kStateNames, name);
}

JobRequest JobRequest::lookup(std::string region, RiotId id) {
  return {JobKind::lookup, std::move(region), std::move(id), {}, {}, {}, 0};
}

JobRequest JobRequest::refresh(std::string region, std::string puuid) {
  return {JobKind::refresh, std::move(region), {}, std::move(puuid), {}, {}, 0};
}

JobRequest JobRequest::history(std::string region, std::string puuid, std::string beforeMatch, int count) {
  return {JobKind::history, std::move(region), {}, std::move(puuid), {}, std::move(beforeMatch), count};
}

std::string JobRequest::dedupeKey() const {
  switch (kind) {
  case JobKind::lookup:
    return "lookup:" + region + ":" + riotIdKey(riotId);
  case JobKind::refresh:
    return "refresh:" + region + ":" + puuid; // a refresh is of one region's standings
  case JobKind::history:
    return "history:" + puuid + ":" + beforeMatch + ":" + std::to_string(count);
  }
  return {};
}

} // namespace quillmere::service
