// DateTime.cpp - the calendar fields of a file time (part of the runtime library).
#include "core/DateTime.h"

namespace ostrevin {

namespace {

constexpr std::int64_t kTicksPerMilliSecond = 10'000;
constexpr std::int64_t kTicksPerDay = 24LL * 60 * 60 * 1000 * kTicksPerMilliSecond;
// Days from 0000-03-01 to 1601-01-01. Counting years from March puts the
// leap day at the end of a year, so the day of the year gives the month
// without a table.
constexpr std::int64_t kDaysBefore1601 = 584'694;
constexpr std::int64_t kDaysPer400Years = 146'097;

// Division that rounds towards minus infinity, and its remainder (0 to b - 1).
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) noexcept { return a / b - (a % b < 0 ? 1 : 0); }
constexpr std::int64_t FloorMod(std::int64_t a, std::int64_t b) noexcept { return a % b + (a % b < 0 ? b : 0); }

}  // namespace

TDateTimeParts DecodeFileTime(std::int64_t fileTime) noexcept {
  const std::int64_t days = FloorDiv(fileTime, kTicksPerDay);
  const std::int64_t milliSeconds = FloorMod(fileTime, kTicksPerDay) / kTicksPerMilliSecond;

  // The Gregorian date of a day count, in 400-year eras of equal length.
  const std::int64_t fromMarch0 = days + kDaysBefore1601;
  const std::int64_t era = FloorDiv(fromMarch0, kDaysPer400Years);
  const std::int64_t dayOfEra = FloorMod(fromMarch0, kDaysPer400Years);  // 0 to 146096
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);  // 0 to 365
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;                                // 0 to 11
  const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);

  TDateTimeParts parts;
  parts.Year = static_cast<int>(era * 400 + yearOfEra + (month <= 2 ? 1 : 0));
  parts.Month = month;
  parts.Day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  parts.Hour = static_cast<int>(milliSeconds / 3'600'000);
  parts.Minute = static_cast<int>(milliSeconds / 60'000 % 60);
  parts.Second = static_cast<int>(milliSeconds / 1000 % 60);
  parts.MilliSecond = static_cast<int>(milliSeconds % 1000);
  return parts;
}

}  // namespace ostrevin
