#pragma once
// Match queries both backends run, in SQLite's `?` placeholders (see
// JobQueries.h for `dollars`).

#include <string>
#include <string_view>

namespace quillmere::service {

// The columns of one match line, in the order every line query returns them.
inline constexpr std::string_view kLineColumns =
    "match_id, puuid, champion_name, win, kills, deaths, assists, cs, duration_s, queue_id, game_start_ms, "
    "items, team_id, game_name, tag_line, damage_to_champions, gold_earned, position";

// Binds the columns of kLineColumns in order.
[[nodiscard]] inline std::string insertLineQuery() {
  return "INSERT INTO match_players (" + std::string(kLineColumns) +
         ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING";
}

} // namespace quillmere::service
