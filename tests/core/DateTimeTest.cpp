// DateTimeTest.cpp - calendar fields of file times.
#include "core/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace ostrevin {
namespace {

// File times count 100-nanosecond ticks, so one day is 86,400 seconds times 10,000,000 ticks,
// 864,000,000,000.
constexpr std::int64_t kTicksPerDay = 864'000'000'000;
// 1970-01-01 as days after 1601-01-01.
constexpr std::int64_t kUnixEpochDay = 134'774;

TEST(DateTime, EveryDayFrom1600To2400MatchesTheStandardCalendar) {
  // Day -366 is 1600-01-01, since 1600 is a leap year. Day 292,193 is 2400-12-31, because the 800
  // years from 1601 to 2401 hold 2 × 146,097 days. The range therefore crosses the non-leap
  // centuries and the leap year 2000.
  for (std::int64_t day = -366; day <= 292'193; ++day) {
    // std::chrono::sys_days counts from 1970-01-01, so subtracting kUnixEpochDay moves the count
    // onto that origin; day 134,774 becomes sys_days 0.
    const std::chrono::year_month_day expected{std::chrono::sys_days{std::chrono::days{day - kUnixEpochDay}}};
    const TDateTimeParts parts = DecodeFileTime(day * kTicksPerDay);
    ASSERT_EQ(parts.Year, static_cast<int>(expected.year())) << "day " << day;
    ASSERT_EQ(parts.Month, static_cast<int>(static_cast<unsigned>(expected.month()))) << "day " << day;
    ASSERT_EQ(parts.Day, static_cast<int>(static_cast<unsigned>(expected.day()))) << "day " << day;
    // A whole number of days must decode to midnight, with no time left over in any field.
    ASSERT_EQ(parts.Hour + parts.Minute + parts.Second + parts.MilliSecond, 0) << "day " << day;
  }
}

TEST(DateTime, TimeOfDayAndTheEdges) {
  struct Case {
    const char* Name;
    std::int64_t FileTime;
    TDateTimeParts Expected;
  };
  // Times before the start round down, not toward zero: -1 tick and -10,000 ticks (one
  // millisecond) both land on the last millisecond of 1600. The afternoon case is 1,239,990 ticks
  // past its second, 123.999 milliseconds, which must show as 123.
  const Case cases[] = {
      {"the start", 0, {1601, 1, 1, 0, 0, 0, 0}},
      {"an afternoon, below a millisecond cut off", 133'511'847'011'239'990, {2024, 1, 31, 14, 25, 1, 123}},
      {"noon of a leap day", 125'962'992'000'000'000, {2000, 2, 29, 12, 0, 0, 0}},
      {"one tick before the start", -1, {1600, 12, 31, 23, 59, 59, 999}},
      {"one millisecond before the start", -10'000, {1600, 12, 31, 23, 59, 59, 999}},
      {"the last tick of year 9999", 2'650'467'743'999'999'999, {9999, 12, 31, 23, 59, 59, 999}},
      {"the largest file time", INT64_MAX, {30828, 9, 14, 2, 48, 5, 477}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TDateTimeParts parts = DecodeFileTime(c.FileTime);
    EXPECT_EQ(parts.Year, c.Expected.Year);
    EXPECT_EQ(parts.Month, c.Expected.Month);
    EXPECT_EQ(parts.Day, c.Expected.Day);
    EXPECT_EQ(parts.Hour, c.Expected.Hour);
    EXPECT_EQ(parts.Minute, c.Expected.Minute);
    EXPECT_EQ(parts.Second, c.Expected.Second);
    EXPECT_EQ(parts.MilliSecond, c.Expected.MilliSecond);
  }
}

TEST(DateTime, TheSmallestFileTimeDecodesInsideTheFieldRanges) {
  // Far before any date in use; the arithmetic must not overflow (UBSan checks it).
  const TDateTimeParts parts = DecodeFileTime(INT64_MIN);
  // Exact fields are not pinned down here; each field only has to stay inside its normal range,
  // which a negative remainder would break.
  EXPECT_LT(parts.Year, -27000);
  EXPECT_TRUE(parts.Month >= 1 && parts.Month <= 12 && parts.Day >= 1 && parts.Day <= 31);
  EXPECT_TRUE(parts.Hour >= 0 && parts.Hour <= 23 && parts.MilliSecond >= 0 && parts.MilliSecond <= 999);
}

}  // namespace
}  // namespace ostrevin
