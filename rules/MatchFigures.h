#pragma once
// Figures shown for a player's games: win rate, KDA and its grade, creep
// score per minute and game length. Callers add the units ("%", " KDA", "/min").

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmere {

// wins / (wins + losses) x 100, rounded half up; 0 when there are no games.
[[nodiscard]] int winRatePercent(double wins, double losses);

// "Perfect" without deaths, else (kills + assists) / deaths with two decimals.
[[nodiscard]] std::string kdaText(double kills, double deaths, double assists);

enum class KdaGrade { Poor, Common, Uncommon, Rare, Epic, Legendary };

[[nodiscard]] KdaGrade kdaGrade(double kills, double deaths, double assists);
// The data-quality value: "poor" ... "legendary".
[[nodiscard]] std::string_view kdaGradeKey(KdaGrade grade);
// The badge text: "Poor" ... "Legendary".
[[nodiscard]] std::string_view kdaGradeLabel(KdaGrade grade);

// cs / (length / 60) with one decimal; "0.0" for a length of 0 or less.
[[nodiscard]] std::string csPerMinute(double cs, double durationS);

// "{minutes}:{seconds:02}" with no hours part; fractions are cut. A negative
// or non-finite length reads as 0.
[[nodiscard]] std::string durationText(double durationS);

// A count with its thousands grouped by commas: "23,456", "-1,200".
[[nodiscard]] std::string groupedCount(std::int64_t count);

} // namespace quillmere
