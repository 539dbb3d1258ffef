#include "core/MainScreen.h"

#include "core/SearchForm.h"
#include "core/StaticDataVersionLoader.h"

namespace quillmere {

std::string friendlyErrorMessage(const std::exception& error) {
  if (auto* service = dynamic_cast<const ServiceError*>(&error))
    return service->code() == "PLAYER_NOT_FOUND" ? std::string(kNotFoundText) : service->message();
  return std::string(kUnexpectedText);
}

bool isAbortError(const std::exception& error) {
  return dynamic_cast<const AbortError*>(&error) != nullptr;
}

MainScreen::MainScreen(StatsClient& client, StaticDataVersionLoader& versions, Effects effects)
    : client_(client), versions_(versions), effects_(std::move(effects)) {}

MainScreen::~MainScreen() = default;

void MainScreen::changed() const {
  if (effects_.changed) effects_.changed();
}

void MainScreen::pageReady(const std::optional<std::string>& storedRegion) {
  if (!mounted_) {
    mounted_ = true;
    state_.form.region = initialRegion(storedRegion);
    flows_.spawn(loadVersion());
  }
  changed();
}

void MainScreen::typed(std::string text, TextFit fit) {
  state_.form.text = std::move(text);
  state_.form.textFit = fit;
}

void MainScreen::picked(std::string_view region) {
  if (isRegion(region)) state_.form.region = region;
}

void MainScreen::submit(std::string text, std::string_view region, TextFit fit) {
  // A disabled Search button blocks Enter too; the page may lag behind.
  if (std::holds_alternative<Loading>(state_.lookup)) return;
  typed(std::move(text), fit);
  picked(region);
  auto riotId = fit == TextFit::Whole ? parseRiotId(state_.form.text) : std::nullopt;
  if (!riotId) {
    state_.form.validationMessage = std::string(kRiotIdFormatMessage);
    changed();
    return;
  }
  state_.form.validationMessage.reset();
  if (effects_.rememberRegion) effects_.rememberRegion(state_.form.region);
  search(state_.form.region, std::move(riotId->gameName), std::move(riotId->tagLine));
}

void MainScreen::search(std::string region, std::string gameName, std::string tagLine) {
  flows_.spawn(runSearch(std::move(region), std::move(gameName), std::move(tagLine)));
}

void MainScreen::refresh() {
  // One update at a time, whatever the page's button showed when it was clicked.
  if (state_.refreshing) return;
  flows_.spawn(runRefresh());
}

void MainScreen::emblemFailed(RankedQueue queue, std::string_view tier) {
  const auto* loaded = std::get_if<Loaded>(&state_.lookup);
  if (!loaded) return;
  // The page may report an image of an earlier drawing: another player's, or a tier since left.
  const RankEntry* standing = findRank(loaded->profile, rankedQueueType(queue));
  if (!standing || tierKey(standing) != tier) return;
  bool& failed = state_.failedEmblems[queue];
  if (failed) return;
  failed = true;
  changed();
}

void MainScreen::forgetEmblemsOfUnrankedQueues() {
  const auto& profile = std::get<Loaded>(state_.lookup).profile;
  for (RankedQueue queue : kRankedQueues) {
    if (!findRank(profile, rankedQueueType(queue))) state_.failedEmblems[queue] = false;
  }
}

Task<void> MainScreen::loadVersion() {
  std::string version = co_await versions_.load();
  state_.version = std::move(version);
  changed();
}

Task<void> MainScreen::runSearch(std::string region, std::string gameName, std::string tagLine) {
  if (source_) source_->fire(); // ends an update that is pausing between polls
  source_.emplace();
  const CancellationSignal signal = source_->signal();
  const std::uint64_t searchNumber = ++searches_;
  state_.refreshError.reset();
  state_.lookup = Loading{std::string(kSearchingText)};
  state_.failedEmblems = {}; // the new player's emblems get their own try
  changed();

  try {
    auto onQueued = [this] {
      state_.lookup = Loading{std::string(kWaitingText)};
      changed();
    };
    PlayerProfile profile = co_await client_.fetchPlayer(region, gameName, tagLine, onQueued, signal);
    std::vector<MatchSummary> matches = co_await client_.getMatches(profile.puuid.value_or(""));
    if (signal.fired()) co_return;
    state_.lookup = Loaded{std::move(profile), std::move(matches), searchNumber};
    changed();
  } catch (const std::exception& error) {
    if (isAbortError(error) || signal.fired()) co_return;
    state_.lookup = Failed{friendlyErrorMessage(error)};
    changed();
  }
}

Task<void> MainScreen::runRefresh() {
  auto* loaded = std::get_if<Loaded>(&state_.lookup);
  if (!loaded) co_return;
  const PlayerProfile shown = loaded->profile;
  const std::uint64_t searchesAtStart = searches_;
  state_.refreshing = true;
  state_.refreshError.reset();
  changed();

  try {
    std::string jobId = co_await client_.requestRefresh(shown.puuid.value_or(""));
    // The wait listens to the search that is current when the ticket arrives.
    CancellationSignal signal = source_ ? source_->signal() : CancellationSignal{};
    co_await client_.waitForJob(std::move(jobId), std::move(signal));
    PlayerProfile profile = co_await client_.fetchPlayer(
        shown.region.value_or(""), shown.gameName.value_or(""), shown.tagLine.value_or(""), [] {},
        CancellationSignal{});
    std::vector<MatchSummary> matches = co_await client_.getMatches(profile.puuid.value_or(""));
    if (searches_ == searchesAtStart) {
      state_.lookup = Loaded{std::move(profile), std::move(matches), searchesAtStart};
      // A block that still shows a standing keeps its badge, now with the new tier's letter.
      forgetEmblemsOfUnrankedQueues();
    }
  } catch (const std::exception& error) {
    if (!isAbortError(error) && searches_ == searchesAtStart)
      state_.refreshError = friendlyErrorMessage(error);
  }
  state_.refreshing = false;
  changed();
}

} // namespace quillmere
