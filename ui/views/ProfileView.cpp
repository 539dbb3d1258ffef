#include "ui/views/ProfileView.h"

#include "rules/ChampionStats.h"
#include "ui/views/ProfileHeaderView.h"

namespace quillmere {

using html::el;
using html::Node;
using html::when;

std::vector<Node> renderProfileView(const ProfileViewInputs& in, std::int64_t nowMs) {
  // Computed once per drawing; the sidebar's champion card will share it.
  const std::vector<ChampionStats> champions = topChampions(in.matches);
  const std::optional<std::string> main = mainChampion(champions);

  std::vector<Node> parts;
  parts.push_back(renderProfileHeader(
      {.profile = in.profile, .mainChampion = main, .version = in.version, .refreshing = in.refreshing},
      nowMs));
  if (in.refreshError) {
    parts.push_back(el("p", {{"class", "status status-error"}, {"role", "alert"}}, *in.refreshError));
  }
  parts.push_back(el("div", {{"class", "layout"}}, el("aside", {{"class", "sidebar"}})));
  return parts;
}

} // namespace quillmere
