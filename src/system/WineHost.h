// WineHost.h - what the program knows of the host beneath Wine: a Mac or not, Wine's version, the work-arounds, modifier keys (part of VemLXUtils).
//
//   if (IsMacHost()) ...                    // only under Wine, on a Mac
//   GetWineVersion();                       // "8.0"; "n/a" outside Wine
//   if (WineTricksEnabled(L"unknown")) ...  // the Wine work-arounds apply
//   IsKeyDown(kVkControl);                  // on a Mac host: the Alt key
//
// Each answer is computed on first use and kept until FinalizeWineHost.
#pragma once

#include <cstdint>
#include <string>

namespace ostrevin {

inline constexpr std::uint8_t kVkControl = 0x11;
inline constexpr std::uint8_t kVkMenu = 0x12;  // Alt

// "ProductName, ProductVersion, BuildVersion" of the Mac beneath Wine, for
// example "Mac OS X, 10.6.8, 10K549", which the host script "sw_vers" prints;
// "n/a" outside Wine and on any other host. When Wine names its host system
// and that is not "Darwin", no script runs.
std::wstring GetMacVersion();
// Under Wine on a Mac.
bool IsMacHost();
// The version of the Wine layer ("8.0"); "n/a" outside Wine; "unknown" when
// Wine does not tell.
std::wstring GetWineVersion();
// Whether the Wine work-arounds apply to a Wine no newer than MaxWineVersion
// ("unknown" and "max": any). The registry value "HalvornWineTricks" under
// HKEY_CURRENT_USER\Software\Wine ("True" or "False") overrides the answer,
// on Windows too. An empty maximum raises EVemInternalError, one that is not
// "unknown", "max" or a version raises Exception.
bool WineTricksEnabled(const std::wstring& maxWineVersion);
// Whether the key is down now. On a Mac host Control and Alt trade places:
// asking for one reads the other.
bool IsKeyDown(std::uint8_t virtualKey);

// The readings of the host's answers, exposed for the tests and the fuzzer.
// The output of "sw_vers": the three values as GetMacVersion gives them, or
// "n/a" when it names no product (a Linux host prints an error instead).
std::wstring MacVersionFromSwVers(const std::wstring& output);
// The output of cmd's version banner: the version that ends its first line
// ("Microsoft Windows 6.1.7601" gives "6.1.7601"), else the whole first
// line trimmed, or "unknown" when that is empty.
std::wstring VersionFromBanner(const std::wstring& output);

// Module state: Finalize forgets the answers.
void InitializeWineHost();
void FinalizeWineHost() noexcept;

}  // namespace ostrevin
