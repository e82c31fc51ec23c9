// SpinValues.h - the number a spin edit shows and the number it reads back (part of VemForms).
//
//   ClampSpinValue(0, 1, 12);          // 1: a value is kept within the bounds
//   ReadSpinValue(L"abc", 100, 2000);  // 100: text that is no number reads as the minimum
//
// Portable, so the rules are tested without windows.
#pragma once

#include <cstdint>
#include <string_view>

namespace ostrevin {

// Value moved into [minValue, maxValue]. Bounds given the wrong way round
// count as minValue only.
int ClampSpinValue(std::int64_t value, int minValue, int maxValue);

// The number in a spin edit's text, kept within the bounds. Blanks around
// it and a leading sign are allowed; anything else (empty text, letters,
// digits beyond 32 bits) reads as minValue.
int ReadSpinValue(std::wstring_view text, int minValue, int maxValue);

}  // namespace ostrevin
