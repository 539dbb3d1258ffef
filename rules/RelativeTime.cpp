/*
 * Parses ISO timestamps into epoch milliseconds and phrases times in English through ICU.
 * relativeTimeText parses its text, takes the difference from the caller's clock value, picks a
 * unit by size and hands both to a shared formatter that is built on first use. shortMonthDay
 * builds its own formatter on each call. Text that cannot be parsed and ICU failures end as an
 * empty string, and prepareTimeTexts runs both paths once ahead of real use.
 */
#include "rules/RelativeTime.h"

#include <memory>

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include "rules/Rounding.h"

namespace quillmere {
namespace {

// Reads fixed-width decimal fields off the front of the text.
class Cursor {
public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ == text_.size(); }
  bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  bool take(char c) {
    if (!peek(c)) return false;
    ++pos_;
    return true;
  }
  // Sets taken only on success; on failure the position and taken stay as they were.
  bool takeAnyOf(std::string_view chars, char& taken) {
    if (atEnd() || chars.find(text_[pos_]) == std::string_view::npos) return false;
    taken = text_[pos_++];
    return true;
  }
  bool digits(std::size_t count, int& value) {
    // pos_ never passes the end, so this subtraction cannot wrap.
    if (text_.size() - pos_ < count) return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const char c = text_[pos_ + i];
      // A failure here leaves pos_ unmoved, but value may already hold part of the number.
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    pos_ += count;
    return true;
  }
  // Any number of digits; returns the first three as milliseconds.
  bool fractionMillis(int& millis) {
    std::size_t count = 0;
    millis = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      // Further digits are skipped, not rounded, which also keeps millis from overflowing:
      // "123987" gives 123.
      if (count < 3) millis = millis * 10 + (text_[pos_] - '0');
      ++count;
      ++pos_;
    }
    // Short fractions are scaled up, so "5" becomes 500.
    for (std::size_t i = count; i < 3; ++i) millis *= 10;
    return count > 0;
  }

private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
  // The month must already be within 1 to 12, as it indexes this table.
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the given proleptic Gregorian date.
std::int64_t daysFromCivil(int year, int month, int day) {
  // Years are counted from March, so a leap day falls at the end of its year and needs no special
  // case. January and February belong to the year before.
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  // Division truncates toward zero, so the shift by 399 makes negative years round down: -1 falls
  // in era -1.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t shiftedMonth = month > 2 ? month - 3 : month + 9;
  const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era is 400 years, or 146097 days, and 719468 moves day 0 to 1970-01-01. For that date y is
  // 1969, era 4 and dayOfEra 135080: 584388 + 135080 - 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

const icu::RelativeDateTimeFormatter* englishRelativeFormatter() {
  // Built once; a failed build is kept as null, so it is not tried again and callers must check
  // for null.
  static const auto formatter = [] {
    UErrorCode status = U_ZERO_ERROR;
    auto made = std::make_unique<icu::RelativeDateTimeFormatter>(
        icu::Locale::getEnglish(), nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  return formatter.get();
}

std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

} // namespace

std::optional<std::int64_t> parseIsoInstant(std::string_view text) {
  Cursor in(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  char separator = 0;
  if (!in.digits(4, year) || !in.take('-') || !in.digits(2, month) || !in.take('-') || !in.digits(2, day))
    return std::nullopt;
  if (!in.takeAnyOf("Tt", separator) || !in.digits(2, hour) || !in.take(':') || !in.digits(2, minute))
    return std::nullopt;
  // Seconds are optional, and a fraction is accepted only after them.
  if (in.take(':')) {
    if (!in.digits(2, second)) return std::nullopt;
    if ((in.take('.') || in.take(',')) && !in.fractionMillis(millis)) return std::nullopt;
  }

  int offsetMinutes = 0;
  char sign = 0;
  // Z means UTC, so the offset stays 0.
  if (in.takeAnyOf("Zz", sign)) {
  } else if (in.takeAnyOf("+-", sign)) {
    int offsetHours = 0, offsetMins = 0;
    if (!in.digits(2, offsetHours)) return std::nullopt;
    // Accepts "+02:00", "+0200" and "+02"; after a colon the minutes are required.
    if (in.take(':')) {
      if (!in.digits(2, offsetMins)) return std::nullopt;
    } else if (!in.atEnd() && !in.digits(2, offsetMins)) {
      return std::nullopt;
    }
    if (offsetHours > 23 || offsetMins > 59) return std::nullopt;
    offsetMinutes = (offsetHours * 60 + offsetMins) * (sign == '-' ? -1 : 1);
  } else {
    return std::nullopt; // a local time names no instant
  }
  if (!in.atEnd()) return std::nullopt;

  // The month is checked first because daysInMonth uses it as an index.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;

  const std::int64_t days = daysFromCivil(year, month, day);
  // Local time ahead of UTC is an earlier instant, so the offset is subtracted:
  // 1970-01-01T02:00+02:00 gives 7200 - 7200 = 0.
  const std::int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second - offsetMinutes * 60;
  return seconds * 1000 + millis;
}

std::string relativeTimeText(std::string_view isoTimestamp, std::int64_t nowMs) {
  const auto then = parseIsoInstant(isoTimestamp);
  if (!then) return "";

  const double differenceMs = static_cast<double>(*then) - static_cast<double>(nowMs);
  // Negative for the past, positive for the future; the sign later selects the "ago" or "in"
  // wording.
  const std::int64_t delta = roundHalfUp(differenceMs / 1000);
  const std::int64_t magnitude = delta < 0 ? -delta : delta;
  if (magnitude < 60) return "just now";

  // Months of 30 days are the fallback and there is no year unit, so 400 days ago becomes 13
  // months.
  URelativeDateTimeUnit unit = UDAT_REL_UNIT_MONTH;
  double unitSeconds = 2592000;
  if (magnitude < 3600) {
    unit = UDAT_REL_UNIT_MINUTE;
    unitSeconds = 60;
  } else if (magnitude < 86400) {
    unit = UDAT_REL_UNIT_HOUR;
    unitSeconds = 3600;
  } else if (magnitude < 2592000) {
    unit = UDAT_REL_UNIT_DAY;
    unitSeconds = 86400;
  }
  // Two hours ago is -7200 / 3600 = -2, which reads "2 hours ago".
  const auto value = static_cast<double>(roundHalfUp(static_cast<double>(delta) / unitSeconds));

  const icu::RelativeDateTimeFormatter* formatter = englishRelativeFormatter();
  if (!formatter) return "";
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString phrase;
  // format() is the "auto" style: -1 day reads "yesterday", -1 month "last month".
  formatter->format(value, unit, phrase, status);
  if (U_FAILURE(status)) return "";
  return toUtf8(phrase);
}

std::string shortMonthDay(std::int64_t epochMs) {
  // Made per call: the formatter takes the default time zone when it is built.
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(icu::UnicodeString(u"MMM d"), icu::Locale::getEnglish(), status);
  if (U_FAILURE(status)) return "";
  icu::UnicodeString text;
  format.format(static_cast<UDate>(epochMs), text);
  return toUtf8(text);
}

void prepareTimeTexts() {
  // The two times are a day apart, so the call gets past the "just now" return and builds the
  // shared formatter.
  static_cast<void>(relativeTimeText("1970-01-01T00:00:00Z", 86400000));
  static_cast<void>(shortMonthDay(0));
}

} // namespace quillmere
