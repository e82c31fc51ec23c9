// VersionTest.cpp - version numbers and their texts.
#include "core/Version.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/Exceptions.h"
#include "core/TextEncoding.h"

namespace ostrevin {

void PrintTo(const TVersion& v, std::ostream* os) {
  *os << v.FMajor << '.' << v.FMinor << '.' << v.FRelease << '.' << v.FBuild;
}

namespace {

TEST(VemLXVerUtilsVersion, FixedInfoHalvesAndOrderingNumber) {
  const TVersion v = VersionFromFixedInfo(0x00010002, 0x00030004);
  EXPECT_EQ(v, MakeVersion(1, 2, 3, 4));
  EXPECT_EQ(VersionToInt64(v), 0x0001000200030004u);
  EXPECT_EQ(VersionFromFixedInfo(0xFFFE0001, 0x8000FFFF), MakeVersion(0xFFFE, 1, 0x8000, 0xFFFF));
  EXPECT_TRUE(IsNullVersion(TVersion{}));
  EXPECT_FALSE(IsNullVersion(MakeVersion(0, 0, 0, 1)));
}

TEST(VemLXVerUtilsVersion, LessOrEqualOrdersByParts) {
  struct Case {
    TVersion FA, FB;
    bool FExpected;
  };
  const Case cases[] = {
      {MakeVersion(1, 2, 3, 4), MakeVersion(1, 2, 3, 4), true},
      {MakeVersion(1, 3, 0, 0), MakeVersion(1, 2, 9, 9), false},
      {MakeVersion(1, 2, 9, 9), MakeVersion(1, 3, 0, 0), true},
      {MakeVersion(1, 2, 3, 5), MakeVersion(1, 2, 3, 4), false},
      {MakeVersion(0, 65535, 65535, 65535), MakeVersion(1, 0, 0, 0), true},
      {MakeVersion(2, 0, 0, 0), MakeVersion(1, 65535, 65535, 65535), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(c.FA) << " <= " << testing::PrintToString(c.FB));
    EXPECT_EQ(VersionLessOrEqual(c.FA, c.FB), c.FExpected);
  }
}

TEST(VemLXVerUtilsVersion, VersionToStrStyles) {
  const TVersion v = MakeVersion(1, 2, 3, 4);
  EXPECT_EQ(VersionToStr(v, 0), L"1.2.3.4");
  EXPECT_EQ(VersionToStr(v, 1), L"1.2.3");
  EXPECT_EQ(VersionToStr(v, 2), L"1.2 r3");
  EXPECT_EQ(VersionToStr(v, 3), L"1.2");
  EXPECT_EQ(VersionToStr(MakeVersion(65535, 0, 10, 0), 0), L"65535.0.10.0");
}

TEST(VemLXVerUtilsVersion, VersionToStrRejectsOtherStyles) {
  for (int style : {-1, 4}) EXPECT_THROW(VersionToStr(MakeVersion(1, 2, 3, 4), style), EAssertionFailed);
}

TEST(VemLXVerUtilsVersion, StrToVersionReadsTheKnownForms) {
  struct Case {
    const wchar_t* FText;
    TVersion FExpected;
  };
  const Case cases[] = {
      {L"", MakeVersion(0, 0, 0, 0)},
      {L"   ", MakeVersion(0, 0, 0, 0)},
      {L"1.2.3.4", MakeVersion(1, 2, 3, 4)},
      {L"  1.2.3.4\t", MakeVersion(1, 2, 3, 4)},
      {L"1.2 r3", MakeVersion(1, 2, 3, 0)},
      {L"1.2r3", MakeVersion(1, 2, 3, 0)},
      {L"1.2 r3.4", MakeVersion(1, 2, 3, 4)},
      {L"5", MakeVersion(5, 0, 0, 0)},
      {L"2.x", MakeVersion(2, 0, 0, 0)},
      {L"1 . 2", MakeVersion(1, 2, 0, 0)},
      {L"1 . 2 . 3 . 4", MakeVersion(1, 2, 3, 4)},
      {L"1.2.3", MakeVersion(1, 2, 3, 0)},
      {L"1.2.3.", MakeVersion(1, 2, 3, 0)},
      {L"x.2.y.4", MakeVersion(0, 2, 0, 4)},
      {L"1.2.3.4.5", MakeVersion(1, 2, 3, 0)},  // "4.5" is not a number
      {L"1.2.3 r4", MakeVersion(1, 0, 4, 0)},   // the "r" wins over the next "."
      {L"+7.-0", MakeVersion(7, 0, 0, 0)},
      {L"65535.65535.65535.65535", MakeVersion(65535, 65535, 65535, 65535)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.FText));
    EXPECT_EQ(StrToVersion(c.FText), c.FExpected);
  }
}

TEST(VemLXVerUtilsVersion, StrToVersionRaisesForPartsOutOfRange) {
  for (const wchar_t* text : {L"1.70000", L"65536", L"1.2.3.65536", L"1.2 r70000", L"-1.0", L"1.2.-3",
                              L"1.99999999999999999999999"}) {
    SCOPED_TRACE(WideToUtf8(text));
    try {
      StrToVersion(text);
      ADD_FAILURE() << "no exception";
    } catch (const ERangeError& e) {
      EXPECT_EQ(e.Message(), L"Range check error");
    }
  }
}

}  // namespace
}  // namespace ostrevin
