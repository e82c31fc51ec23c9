// Version.h - four-part version numbers (part of VemLXVerUtils).
//
// A TVersion is major.minor.release.build, each part 0..65535, and orders as
// the 64-bit number of its parts; 0.0.0.0 stands for "unknown". The version
// resources of files are read by system/FileVersion.h.
//
//   VersionToStr(StrToVersion(L"1.2.3.4"), 2);   // "1.2 r3"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrevin {

struct TVersion {
  std::uint16_t FMajor = 0;
  std::uint16_t FMinor = 0;
  std::uint16_t FRelease = 0;
  std::uint16_t FBuild = 0;

  bool operator==(const TVersion&) const = default;
};

TVersion MakeVersion(std::uint16_t major, std::uint16_t minor, std::uint16_t release, std::uint16_t build);
// MS = major shl 16 + minor, LS = release shl 16 + build.
TVersion VersionFromFixedInfo(std::uint32_t ms, std::uint32_t ls);
// major shl 48 + minor shl 32 + release shl 16 + build: the order of versions.
std::uint64_t VersionToInt64(const TVersion& v);
bool IsNullVersion(const TVersion& v);
bool VersionLessOrEqual(const TVersion& a, const TVersion& b);

// Reads "major.minor.release.build", "major.minor rRelease" and shorter
// forms; spaces around the parts do not matter. A part that is not a decimal
// number counts as 0 ("2.x" gives 2.0.0.0, "" gives 0.0.0.0). A part outside
// 0..65535 raises ERangeError "Range check error".
TVersion StrToVersion(std::wstring_view s);

// Style 0 "1.2.3.4", 1 "1.2.3", 2 "1.2 r3", 3 "1.2". Any other style is a
// programming error and raises EAssertionFailed.
std::wstring VersionToStr(const TVersion& v, int style);

}  // namespace ostrevin
