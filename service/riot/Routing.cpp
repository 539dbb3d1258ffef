#include "riot/Routing.h"

#include <algorithm>
#include <array>

namespace quillmere::service {
namespace {

struct Route {
  std::string_view region;
  std::string_view matches;
  std::string_view accounts;
};

constexpr std::array<Route, 15> kRoutes{{
    {"br1", "americas", "americas"},
    {"la1", "americas", "americas"},
    {"la2", "americas", "americas"},
    {"na1", "americas", "americas"},
    {"eun1", "europe", "europe"},
    {"euw1", "europe", "europe"},
    {"me1", "europe", "europe"},
    {"ru", "europe", "europe"},
    {"tr1", "europe", "europe"},
    {"jp1", "asia", "asia"},
    {"kr", "asia", "asia"},
    {"oc1", "sea", "asia"},
    {"sg2", "sea", "asia"},
    {"tw2", "sea", "asia"},
    {"vn2", "sea", "asia"},
}};

constexpr auto kRegionNames = [] {
  std::array<std::string_view, kRoutes.size()> names{};
  for (std::size_t i = 0; i < kRoutes.size(); ++i) names[i] = kRoutes[i].region;
  return names;
}();

} // namespace

std::optional<RoutingHosts> routingFor(std::string_view region) {
  const auto found =
      std::find_if(kRoutes.begin(), kRoutes.end(), [&](const Route& r) { return r.region == region; });
  if (found == kRoutes.end()) return std::nullopt;
  return RoutingHosts{found->region, found->matches, found->accounts};
}

std::span<const std::string_view> platformRegions() {
  return kRegionNames;
}

} // namespace quillmere::service
