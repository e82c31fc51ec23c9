// SpinValues.cpp - the number a spin edit shows and the number it reads back (part of VemForms).
#include "forms/SpinValues.h"

#include <limits>

namespace ostrevin {

int ClampSpinValue(std::int64_t value, int minValue, int maxValue) {
  // Reversed bounds win over any value: ClampSpinValue(5, 10, 3) returns 10 without looking at 5.
  if (maxValue < minValue || value < minValue) return minValue;
  if (value > maxValue) return maxValue;
  return static_cast<int>(value);
}

int ReadSpinValue(std::wstring_view text, int minValue, int maxValue) {
  // Only spaces and tabs are trimmed, so a newline or other whitespace later fails the digit test
  // and reads as minValue.
  auto isBlank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == L'-' || text.front() == L'+')) {
    negative = text.front() == L'-';
    text.remove_prefix(1);
  }
  // Blank text or a lone sign such as "-" is empty here and reads as minValue.
  if (text.empty()) return minValue;
  std::int64_t value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return minValue;
    value = value * 10 + (c - L'0');
    // Stopping at int32 max plus one (2147483648) lets "-2147483648" through and keeps a long run
    // of digits from overflowing the int64.
    if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return minValue;
  }
  if (negative) value = -value;
  // Only +2147483648 can fail this test, since the loop already rejected anything larger.
  if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
    return minValue;
  // For example " 15 " with bounds 1 and 12 trims to "15", parses as 15 and is clamped to 12.
  return ClampSpinValue(value, minValue, maxValue);
}

}  // namespace ostrevin
