// Version.cpp - four-part version numbers (part of VemLXVerUtils).
#include "core/Version.h"

#include "core/Checks.h"
#include "core/Exceptions.h"

namespace ostrevin {
namespace {

// Spaces and control characters, as the system's Trim removes them.
bool IsBlank(wchar_t c) { return static_cast<std::uint32_t>(c) <= L' '; }

// Both trims return a narrower view of the same characters, so StrToVersion parses without
// allocating.
std::wstring_view TrimLeft(std::wstring_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::wstring_view TrimRight(std::wstring_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// One part of a version text: a decimal number with an optional sign, 0 for
// anything else. A number outside 0..65535, however long, is a range error.
std::uint16_t ToVersionPart(std::wstring_view text) {
  // A sign is taken only in front, so "+7" is 7 and "-0" is 0, while "-5" is a range error. "" and
  // a lone "+" give 0.
  bool negative = false;
  if (!text.empty() && (text.front() == L'+' || text.front() == L'-')) {
    negative = text.front() == L'-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  std::uint32_t value = 0;
  bool tooLarge = false;
  for (wchar_t c : text) {
    // Any non-digit makes the whole part 0 with no range error, even after a too-large run:
    // "70000x" gives 0.
    if (c < L'0' || c > L'9') return 0;
    value = value * 10 + static_cast<std::uint32_t>(c - L'0');
    // Clamping to 0x10000 keeps the next step at most 655369, so a long digit run stays within 32
    // bits.
    if (value > 0xFFFF) {
      tooLarge = true;
      value = 0x10000;  // keeps checking the remaining digits without overflow
    }
  }
  if (tooLarge || (negative && value != 0)) throw ERangeError(L"Range check error");
  return static_cast<std::uint16_t>(value);
}

}  // namespace

TVersion MakeVersion(std::uint16_t major, std::uint16_t minor, std::uint16_t release, std::uint16_t build) {
  return TVersion{major, minor, release, build};
}

// For ms 0x00010002 and ls 0x00030004, this gives 1.2.3.4.
TVersion VersionFromFixedInfo(std::uint32_t ms, std::uint32_t ls) {
  return MakeVersion(static_cast<std::uint16_t>(ms >> 16), static_cast<std::uint16_t>(ms & 0xFFFF),
                     static_cast<std::uint16_t>(ls >> 16), static_cast<std::uint16_t>(ls & 0xFFFF));
}

// Major fills the top 16 bits, so a higher major always wins: 1.65535.0.0 is below 2.0.0.0.
std::uint64_t VersionToInt64(const TVersion& v) {
  return (static_cast<std::uint64_t>(v.FMajor) << 48) | (static_cast<std::uint64_t>(v.FMinor) << 32) |
         (static_cast<std::uint64_t>(v.FRelease) << 16) | v.FBuild;
}

bool IsNullVersion(const TVersion& v) { return VersionToInt64(v) == 0; }

bool VersionLessOrEqual(const TVersion& a, const TVersion& b) { return VersionToInt64(a) <= VersionToInt64(b); }

TVersion StrToVersion(std::wstring_view s) {
  // Each part is cut at its delimiter and trimmed on both sides, so " 1 . 2 " reads as 1.2.0.0.
  std::wstring_view rest = TrimLeft(TrimRight(s));
  // The part before `delimiter`; the rest continues after it.
  auto readPart = [&rest](std::size_t delimiter) {
    const std::uint16_t part = ToVersionPart(TrimRight(rest.substr(0, delimiter)));
    // The delimiter itself is skipped, so after "1.2 r3" splits on the "r", only "3" is left for
    // the release.
    rest = TrimLeft(rest.substr(delimiter + 1));
    return part;
  };

  TVersion v;
  std::size_t delimiter = rest.find(L'.');
  if (delimiter == std::wstring_view::npos) {
    v.FMajor = ToVersionPart(rest);
    return v;
  }
  v.FMajor = readPart(delimiter);

  // "1.2 r3" names the release after an "r".
  delimiter = rest.find(L'r');
  if (delimiter == std::wstring_view::npos) delimiter = rest.find(L'.');
  if (delimiter == std::wstring_view::npos) {
    v.FMinor = ToVersionPart(rest);
    return v;
  }
  v.FMinor = readPart(delimiter);

  delimiter = rest.find(L'.');
  if (delimiter == std::wstring_view::npos) {
    v.FRelease = ToVersionPart(rest);
    return v;
  }
  v.FRelease = readPart(delimiter);
  // Everything after the third delimiter is one part. "1.2.3.4.5" gives build 0 because "4.5" is
  // not a number, and "1.2.3." leaves the build at 0.
  if (!rest.empty()) v.FBuild = ToVersionPart(rest);
  return v;
}

std::wstring VersionToStr(const TVersion& v, int style) {
  // Only styles 0..3 are accepted, so the default case serves style 3.
  Assert(style >= 0 && style <= 3);
  const std::wstring majorMinor = std::to_wstring(v.FMajor) + L'.' + std::to_wstring(v.FMinor);
  switch (style) {
    case 0:
      return majorMinor + L'.' + std::to_wstring(v.FRelease) + L'.' + std::to_wstring(v.FBuild);
    case 1:
      return majorMinor + L'.' + std::to_wstring(v.FRelease);
    case 2:
      return majorMinor + L" r" + std::to_wstring(v.FRelease);
    default:
      return majorMinor;
  }
}

}  // namespace ostrevin
