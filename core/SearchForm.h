#pragma once
// The search form's rules: the Riot ID's shape and the region list.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

struct RiotId {
  std::string gameName;
  std::string tagLine;
  bool operator==(const RiotId&) const = default;
};

struct Region {
  std::string_view value; // the platform id the service takes in its paths
  std::string_view label; // what the select shows
};

inline constexpr std::array<Region, 4> kRegions{
    {{"euw1", "EUW"}, {"eun1", "EUNE"}, {"na1", "NA"}, {"kr", "KR"}}};
inline constexpr std::string_view kDefaultRegion = "euw1";
inline constexpr std::string_view kRiotIdFormatMessage =
    "Enter a Riot ID as Name#TAG, for example Vorin#KR1.";

// Trims white space (Unicode space separators included) and splits at the last '#'.
[[nodiscard]] std::optional<RiotId> parseRiotId(std::string_view text);

// The region the form starts with: the stored value when it names a region exactly.
[[nodiscard]] std::string initialRegion(const std::optional<std::string>& stored);

[[nodiscard]] bool isRegion(std::string_view value);

} // namespace quillmere
