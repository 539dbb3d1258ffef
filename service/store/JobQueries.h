#pragma once
// The job queries both backends run, in SQLite's `?` placeholders;
// `dollars` numbers them for PostgreSQL.

#include <string>
#include <string_view>

namespace quillmere::service {

inline constexpr std::string_view kJobColumns = "id, kind, region, game_name, tag_line, puuid, status, "
                                                "error, attempts, client, before_match, match_count";

// A pending job for the dedupe key (or one done at or after now), or any
// pending job of the player in the region (another region's standings are
// not these). Binds: dedupe key, now, puuid ('' for none), region.
inline constexpr std::string_view kPendingJobFor =
    "SELECT id FROM jobs WHERE (dedupe_key = ? AND (status IN ('queued', 'running') OR (status = 'done' AND "
    "updated_at_ms >= ?))) OR (puuid = ? AND region = ? AND puuid <> '' AND kind <> 'history' AND status IN "
    "('queued', 'running')) ORDER BY id DESC LIMIT 1";

inline constexpr std::string_view kQueuedCount = "SELECT count(*) FROM jobs WHERE status = 'queued'";

// The next job to claim: queued, or running on a lease that ran out; from
// the client with the fewest jobs running, then oldest. Binds: now.
inline constexpr std::string_view kNextJob =
    "SELECT id FROM jobs AS j WHERE j.status = 'queued' OR (j.status = 'running' AND j.lease_until_ms < ?) "
    "ORDER BY (SELECT count(*) FROM jobs AS r WHERE r.status = 'running' AND r.client = j.client), j.id "
    "LIMIT 1";

// The player's pending job in the region, else the newest. Binds: puuid,
// region.
inline constexpr std::string_view kLatestJobFor =
    "SELECT id FROM jobs WHERE puuid = ? AND region = ? AND kind <> 'history' ORDER BY (status IN ('queued', "
    "'running')) DESC, id DESC LIMIT 1";

// Another job fetching the player in the asking job's region: running on a
// live lease (one that is queued may be waiting for the asking job's
// worker). Binds: puuid, the asking job's id twice, now.
inline constexpr std::string_view kOtherFetchingJobFor =
    "SELECT id FROM jobs WHERE puuid = ? AND id <> ? AND region = (SELECT region FROM jobs WHERE id = ?) AND "
    "kind <> 'history' AND status = 'running' AND lease_until_ms >= ? ORDER BY id LIMIT 1";

// `?` placeholders as `$first`, `$first+1`, …
[[nodiscard]] inline std::string dollars(std::string_view query, int first = 1) {
  std::string out;
  for (char c : query) {
    if (c == '?')
      out += '$' + std::to_string(first++);
    else
      out += c;
  }
  return out;
}

} // namespace quillmere::service
