// SpinValuesTest.cpp - what a spin edit shows for a value and reads from its text.
#include <gtest/gtest.h>

#include "forms/SpinValues.h"

namespace ostrevin {
namespace {

// A value below the minimum rises to it, and one above the maximum falls to it. With reversed
// bounds, as in (50, 10, 1), the minimum 10 is returned.
TEST(SpinValues, AValueIsKeptWithinTheBounds) {
  EXPECT_EQ(ClampSpinValue(0, 1, 12), 1);
  EXPECT_EQ(ClampSpinValue(0, 100, 2000), 100);
  EXPECT_EQ(ClampSpinValue(13, 1, 12), 12);
  EXPECT_EQ(ClampSpinValue(12, 1, 12), 12);
  EXPECT_EQ(ClampSpinValue(-5, -10, 10), -5);
  EXPECT_EQ(ClampSpinValue(50, 10, 1), 10);  // bounds the wrong way round
}

// Any text that is not a whole decimal number within int range gives the minimum rather than an
// error. This includes a lone sign, hex, a fraction and the overflowing 99999999999.
TEST(SpinValues, TextThatIsNoNumberReadsAsTheMinimum) {
  for (const wchar_t* text : {L"", L" ", L"abc", L"12a", L"1 2", L"-", L"+", L"0x10", L"99999999999", L"1.5"})
    EXPECT_EQ(ReadSpinValue(text, 100, 2000), 100) << "text \"" << text << '"';
}

// Blanks around the number and a leading plus are accepted. The result is clamped, and both ends
// of the int range parse exactly.
TEST(SpinValues, ANumberReadsClampedToTheBounds) {
  EXPECT_EQ(ReadSpinValue(L"750", 100, 2000), 750);
  EXPECT_EQ(ReadSpinValue(L"  7 ", 1, 12), 7);
  EXPECT_EQ(ReadSpinValue(L"+3", 1, 12), 3);
  EXPECT_EQ(ReadSpinValue(L"40", 1, 12), 12);
  EXPECT_EQ(ReadSpinValue(L"-4", 1, 12), 1);
  EXPECT_EQ(ReadSpinValue(L"2147483647", 0, 2147483647), 2147483647);
  EXPECT_EQ(ReadSpinValue(L"-2147483648", -2147483647 - 1, 0), -2147483647 - 1);
}

}  // namespace
}  // namespace ostrevin
