/*
 * Decides when a call to Riot may go out, with the store keeping the count. A caller first
 * acquires a call, then reports it as answered with the same CountedCall, and passes any answer to
 * observe, which updates limits and pauses. Learned limits are shared by the threads under the
 * mutex, which is not held while waiting or while the store works.
 */
#include "riot/RateLimiter.h"

#include "riot/RateLimitHeaders.h"

namespace quillmere::service {

RateLimiter::RateLimiter(Store& store, Clock& clock, std::vector<RateWindow> appLimit)
    : store_(store), clock_(clock), appDefault_(std::move(appLimit)) {}

std::vector<BudgetBucket> RateLimiter::bucketsFor(std::string_view host, std::string_view method) {
  const std::scoped_lock lock(mutex_);
  const std::string app = appBucket(host);
  const std::string own = methodBucket(host, method);
  const auto appLimits = learned_.find(app);
  const auto methodLimits = learned_.find(own);
  // Until an answer has announced limits, the application bucket uses the configured default, and
  // the method's bucket has no windows.
  return {
      {app, appLimits != learned_.end() ? appLimits->second : appDefault_},
      {own, methodLimits != learned_.end() ? methodLimits->second : std::vector<RateWindow>{}},
  };
}

std::optional<CountedCall> RateLimiter::acquire(std::string_view host, std::string_view method,
                                                std::stop_token stop) {
  const auto buckets = bucketsFor(host, method);
  // Waking up is no promise of room: another caller may have taken it meanwhile, so the store is
  // asked again with a fresh time until it grants the call.
  while (!stop.stop_requested()) {
    const TimeMs now = clock_.now();
    BudgetAnswer answer = store_.takeRiotBudget(buckets, now);
    if (answer.granted) return std::move(answer.call);
    clock_.sleepUntil(answer.retryAt, stop);
  }
  return std::nullopt;
}

void RateLimiter::answered(std::string_view host, std::string_view method, const CountedCall& call) {
  store_.riotCallAnswered(bucketsFor(host, method), call, clock_.now());
}

void RateLimiter::learn(const std::string& bucket, std::optional<std::string_view> header) {
  if (!header) return;
  auto windows = parseRateLimit(*header);
  // A header that cannot be read leaves the known limits as they are.
  if (windows.empty()) return;
  {
    const std::scoped_lock lock(mutex_);
    auto& known = learned_[bucket];
    // Answers usually repeat the same limits; the store is written only when they change.
    if (known == windows) return;
    known = windows;
  }
  // Through the store, the announcement binds the instances that have not
  // heard it yet.
  store_.rememberRiotLimits(bucket, windows);
}

bool RateLimiter::observe(std::string_view host, std::string_view method, const HttpAnswer& answer) {
  // Limits are learned before the status is looked at, so a 429 that carries them teaches them
  // too.
  learn(appBucket(host), answer.header("x-app-rate-limit"));
  learn(methodBucket(host, method), answer.header("x-method-rate-limit"));
  if (answer.status != 429) return false;
  const auto retryAfter = answer.header("retry-after");
  const auto waitMs = retryAfter ? parseRetryAfterMs(*retryAfter) : std::nullopt;
  if (!waitMs) return false; // a shared service limit: the caller backs off
  const auto type = answer.header("x-rate-limit-type");
  // Only the type "method" pauses the method's bucket; any other type, or none, pauses the whole
  // host. With Retry-After 7, the pause ends 7000 ms from now.
  const std::string bucket = type == "method" ? methodBucket(host, method) : appBucket(host);
  const TimeMs now = clock_.now();
  store_.pauseRiotBucket(bucket, now, now + *waitMs);
  return true;
}

} // namespace quillmere::service
