// DateTime.h - the calendar fields of a file time (part of the runtime library).
//
//   const TDateTimeParts now = DecodeFileTime(localFileTime);
//   Format(L"Log_%.4d%.2d%.2d_", {now.Year, now.Month, now.Day});
//
// A file time counts 100-nanosecond intervals since 1601-01-01 00:00 in the
// Gregorian calendar, carried back before its introduction. The fields are
// of the same wall-clock time: the conversion knows no time zones, so a
// local file time gives local fields. Portable: no platform code.
#pragma once

#include <cstdint>

namespace ostrevin {

struct TDateTimeParts {
  int Year = 1601;
  int Month = 1;        // 1 to 12
  int Day = 1;          // 1 to 31
  int Hour = 0;         // 0 to 23
  int Minute = 0;       // 0 to 59
  int Second = 0;       // 0 to 59
  int MilliSecond = 0;  // 0 to 999, the rest of the second cut off
};

// The fields of `fileTime`. A negative time lies before 1601 and still
// decodes (-1 is 1600-12-31 23:59:59.999).
TDateTimeParts DecodeFileTime(std::int64_t fileTime) noexcept;

}  // namespace ostrevin
