// The service's answers as the client reads them: the records, the error body, and the flows
// that turn an answer into a record or a failure.
//
// Input: one letter naming the request ('p' player lookup, 'j' job status, 'm' matches,
// 'r' refresh), three digits of HTTP status, then the body, e.g. p200{"puuid":"p1"}.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/Records.h"
#include "core/StatsClient.h"
#include "tests/support/ManualTime.h"
#include "tests/support/RunTask.h"

namespace {

using namespace quillmere;
using nlohmann::json;

// Answers every request at once with the same status and body.
class AnsweringHttpClient : public HttpClient {
public:
  AnsweringHttpClient(int status, std::string body) : status_(status), body_(std::move(body)) {}
  void send(HttpRequest, Done done) override { done(HttpResponse{status_, body_}); }

private:
  int status_;
  std::string body_;
};

// A job id that the service sent as a fraction or an exponent must read back as that number.
void checkJobIdText(const json& body) {
  const JobTicket ticket = readJobTicket(body);
  if (!body.is_object() || !body.contains("jobId") || !body["jobId"].is_number_float()) return;
  if (!ticket.jobId) std::abort();
  const std::string& text = *ticket.jobId;
  double back = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
  if (error != std::errc() || end != text.data() + text.size() || back != body["jobId"].get<double>())
    std::abort();
}

bool isArrayOfObjects(const json& value) {
  return value.is_array() &&
         std::all_of(value.begin(), value.end(), [](const json& e) { return e.is_object(); });
}

// A list is read whole: an array of objects gives one record for each, whatever their members.
void checkListLengths(const json& value) {
  if (isArrayOfObjects(value) && readMatchList(value).size() != value.size()) std::abort();
  if (!value.is_object()) return;
  const auto ranks = value.find("ranks");
  if (ranks == value.end() || !isArrayOfObjects(*ranks)) return;
  const PlayerProfile profile = readPlayerProfile(value);
  if (profile.ranks.size() != ranks->size()) std::abort();
  for (std::size_t i = 0; i < ranks->size(); ++i) {
    const auto history = (*ranks)[i].find("history");
    if (history != (*ranks)[i].end() && isArrayOfObjects(*history) &&
        profile.ranks[i].history.size() != history->size())
      std::abort();
  }
}

void readEveryRecord(std::string_view body) {
  const json value = json::parse(body, nullptr, /*allow_exceptions=*/false);
  (void)readRankEntry(value);
  (void)readLpPoint(value);
  (void)readMatchSummary(value);
  (void)readMatchList(value);
  (void)readJobStatus(value);
  checkJobIdText(value);
  checkListLengths(value);
  const PlayerProfile profile = readPlayerProfile(value);
  (void)findRank(profile, "RANKED_SOLO_5x5");
}

template <typename T> void expectOnlyClientFailures(const testing::Outcome<T>& outcome, int status) {
  if (!outcome.done) std::abort(); // the answer came at once, so the flow must have ended
  if (!outcome.error) {
    if (status < 200 || status > 299) std::abort();
    return;
  }
  try {
    std::rethrow_exception(outcome.error);
  } catch (const ServiceError& e) {
    if (e.status() != status) std::abort();
  } catch (const UnexpectedAnswer&) {
    if (status < 200 || status > 299) std::abort();
  } catch (...) {
    std::abort(); // anything else would escape the screens' handlers
  }
}

template <typename T> void request(Task<T> task, int status) {
  expectOnlyClientFailures(*testing::run(std::move(task)), status);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.size() < 4) return -1;
  int status = 0;
  const auto digits = input.substr(1, 3);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), status);
  if (error != std::errc() || end != digits.data() + digits.size() || status < 0) return -1;
  const std::string_view body = input.substr(4);

  readEveryRecord(body);

  AnsweringHttpClient http(status, std::string(body));
  testing::ManualTime time;
  StatsClient client(http, time, time, "https://stats.test");
  switch (input.front()) {
  case 'p':
    request(client.lookupPlayer("euw1", "Vorin", "KR1"), status);
    break;
  case 'j':
    request(client.getJob("job-1"), status);
    break;
  case 'm':
    request(client.getMatches("p1"), status);
    break;
  case 'r':
    request(client.requestRefresh("p1"), status);
    break;
  default:
    return -1;
  }
  return 0;
}
