/*
 * Pins the path from an ISO timestamp to the age or date shown for it. parseIsoInstant yields
 * epoch milliseconds or nothing, relativeTimeText sets a timestamp against a given now, and
 * shortMonthDay formats an instant in ICU's default time zone. That zone is shared by the whole
 * process, so the test that changes it runs in a fixture that restores it.
 */
#include "rules/RelativeTime.h"

#include <memory>

#include <gtest/gtest.h>
#include <unicode/timezone.h>

namespace quillmere {
namespace {

// Fraction digits are decimal places, so .2 means 200 ms. An offset is subtracted to reach UTC:
// 14:30 at +02:30 and 07:00 at -0500 are both 12:00Z.
TEST(ParseIsoInstant, AcceptsInstantsWithZoneOrOffset) {
  const std::pair<const char*, std::int64_t> cases[] = {
      {"1970-01-01T00:00:00Z", 0},
      {"2024-06-15T12:00:00Z", 1718452800000},
      {"2024-06-15T12:00:00.250Z", 1718452800250},
      {"2024-06-15T12:00:00.2Z", 1718452800200},
      {"2024-06-15T12:00:00.123999Z", 1718452800123}, // past the millisecond is cut
      {"2024-06-15T14:30:00+02:30", 1718452800000},
      {"2024-06-15T07:00:00-0500", 1718452800000},
      {"2024-06-15T12:00Z", 1718452800000},
      {"2024-02-29T00:00:00Z", 1709164800000},
      {"1969-12-31T23:59:59Z", -1000},
  };
  for (const auto& [text, ms] : cases) EXPECT_EQ(parseIsoInstant(text), ms) << text;
}

TEST(ParseIsoInstant, RejectsAnythingElse) {
  const char* cases[] = {
      "",
      "yesterday",
      "2024-06-15T12:00:00", // local time, no instant
      "2024-06-15",          // a date, no instant
      "2024-06-15 12:00:00Z",
      "2023-02-29T00:00:00Z", // not a leap year
      "2024-13-01T00:00:00Z",
      "2024-06-15T24:00:00Z",
      "2024-06-15T12:60:00Z",
      "2024-06-15T12:00:00.Z",
      "2024-06-15T12:00:00Zjunk",
      "2024-06-15T12:00:00+24:00",
      "2024-6-15T12:00:00Z",
  };
  for (const char* text : cases) EXPECT_EQ(parseIsoInstant(text), std::nullopt) << text;
}

// The timestamp stays fixed; the clock moves so that the timestamp lies
// `differenceMs` away from now (negative: in the past).
std::string ageAt(std::int64_t differenceMs) {
  constexpr const char* kStamp = "2024-06-15T12:00:00.000Z";
  // Must be the same instant as kStamp, because the clock value is derived from it; a mismatch
  // would shift every age below.
  constexpr std::int64_t kStampMs = 1718452800000;
  return relativeTimeText(kStamp, kStampMs - differenceMs);
}

// Seconds are rounded first and choose the unit; then the count in that unit is rounded, with
// halves going up. So -59.5 s becomes -59 and stays just now, while +59.5 s becomes 60 and a
// minute. At -3599 s the unit is still minutes, giving 60 minutes and not 1 hour. A month is 30
// days: 400 days is 13.3 months.
TEST(RelativeTimeText, WorkedAges) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {-30'000, "just now"},
      {+45'000, "just now"},
      {-59'500, "just now"},
      {-59'600, "1 minute ago"},
      {+59'500, "in 1 minute"},
      {-90'000, "1 minute ago"},
      {+90'000, "in 2 minutes"},
      {-3'570'000, "59 minutes ago"},
      {-3'599'000, "60 minutes ago"},
      {-3'600'000, "1 hour ago"},
      {+3'600'000, "in 1 hour"},
      {-5'400'000, "1 hour ago"},
      {-86'399'000, "24 hours ago"},
      {-86'400'000, "yesterday"},
      {-129'600'000, "yesterday"},
      {-129'601'000, "2 days ago"},
      {+86'400'000, "tomorrow"},
      {+259'200'000, "in 3 days"},
      {-2'591'999'000, "30 days ago"},
      {-2'592'000'000, "last month"},
      {-3'888'000'000, "last month"},
      {-31'536'000'000, "12 months ago"},
      {-34'560'000'000, "13 months ago"}, // 400 days: no year unit
      {+2'592'000'000, "next month"},
      {+5'184'000'000, "in 2 months"},
      {-2'592'000'000'000, "1,000 months ago"},
      {-499, "just now"},
  };
  for (const auto& [difference, text] : cases) EXPECT_EQ(ageAt(difference), text) << difference << " ms";
}

TEST(RelativeTimeText, UnreadableTimestampGivesNoText) {
  EXPECT_EQ(relativeTimeText("not a time", 0), "");
  EXPECT_EQ(relativeTimeText("", 0), "");
}

// Sets ICU's default zone for one test and puts the previous one back.
class LocalZone : public ::testing::Test {
protected:
  // adoptDefault takes ownership, so release() hands the zone over without a second delete. gtest
  // runs this even when the test body fails.
  void TearDown() override { icu::TimeZone::adoptDefault(saved_.release()); }
  void use(const char* zoneId) { icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(zoneId)); }

private:
  // Captured when the fixture is constructed, before the body can call use(). createDefault
  // returns a copy that the caller owns.
  std::unique_ptr<icu::TimeZone> saved_{icu::TimeZone::createDefault()};
};

// 03:00Z is noon on Jan 5 in Tokyo but 22:00 on Jan 4 in New York, so one instant gives two dates.
TEST_F(LocalZone, ShortMonthDayUsesTheLocalDate) {
  const std::int64_t instant = *parseIsoInstant("2024-01-05T03:00:00Z");
  use("Asia/Tokyo");
  EXPECT_EQ(shortMonthDay(instant), "Jan 5");
  use("America/New_York");
  EXPECT_EQ(shortMonthDay(instant), "Jan 4");
  use("UTC");
  EXPECT_EQ(shortMonthDay(*parseIsoInstant("2024-12-25T23:59:59Z")), "Dec 25");
}

} // namespace
} // namespace quillmere
