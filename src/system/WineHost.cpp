// WineHost.cpp - what the program knows of the host beneath Wine: a Mac or not, Wine's version, the work-arounds, modifier keys (part of VemLXUtils).
#include "system/WineHost.h"

#include <optional>

#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/StringList.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/Version.h"
#include "platform/KeyboardLayout.h"
#include "platform/Modules.h"
#include "platform/Ports.h"
#include "system/DataFolders.h"
#include "system/HostScripts.h"
#include "system/Processes.h"
#include "system/RegistryValues.h"
#include "system/WineDetection.h"

namespace ostrevin {

namespace {

constexpr const wchar_t* kNotAvailable = L"n/a";
constexpr const wchar_t* kUnknown = L"unknown";

std::optional<std::wstring> gMacVersion;
std::optional<std::wstring> gWineVersion;

// The version that Text names, or nothing when it names none (0.0.0.0, or
// a part out of range).
std::optional<TVersion> NamedVersion(std::wstring_view text) {
  try {
    const TVersion version = StrToVersion(text);
    if (!IsNullVersion(version)) return version;
  } catch (const ERangeError&) {
  }
  return std::nullopt;
}

// The Wine layer's own name of its version; "" when it gives none that
// reads as one.
std::wstring LayerVersion() {
  const std::wstring version = Trim(Current<Modules>().WineLayerVersion());
  return NamedVersion(version) ? version : std::wstring();
}

std::wstring BannerVersion() {
  try {
    // "ver" prints cmd's banner and reads no input.
    return VersionFromBanner(RunAndCapture(L"cmd.exe /c ver", L""));
  } catch (const Exception&) {
    return kUnknown;
  }
}

}  // namespace

std::wstring MacVersionFromSwVers(const std::wstring& output) {
  TVemStringList lines;
  lines.SetText(output);
  lines.SetNameValueSeparator(L':');
  const std::wstring product = Trim(lines.Values(L"ProductName"));
  if (product.empty()) return kNotAvailable;
  std::wstring text;
  for (const wchar_t* name : {L"ProductName", L"ProductVersion", L"BuildVersion"})
    AppendDelimited(text, Trim(lines.Values(name)), L", ");
  return text;
}

std::wstring VersionFromBanner(const std::wstring& output) {
  TVemStringList lines;
  lines.SetText(Trim(output));
  if (lines.Count() == 0) return kUnknown;
  std::wstring line = lines.Strings(0);
  for (wchar_t& c : line)
    if (c == L'[' || c == L']') c = L' ';
  line = Trim(line);
  if (line.empty()) return kUnknown;
  const std::size_t space = line.rfind(L' ');
  if (space != std::wstring::npos) {
    std::wstring last = Trim(std::wstring_view(line).substr(space + 1));
    if (NamedVersion(last)) return last;
  }
  return line;
}

std::wstring GetMacVersion() {
  if (!gMacVersion) {
    const std::wstring hostSystem = IsWine() ? Current<Modules>().WineHostSystem() : std::wstring();
    if (!IsWine() || (!hostSystem.empty() && hostSystem != L"Darwin")) {
      // Wine names a host that is not a Mac: no script needs to ask.
      gMacVersion = kNotAvailable;
    } else {
      // The data folder depends on the answer, and the script needs the
      // temporary folder: placing the data folder asks the question first,
      // with the script in a folder of the prefix.
      // Another host answers with an error of its shell: no product. A
      // script that cannot run answers nothing.
      std::wstring output;
      try {
        GetLocalAppDataFolder();
        if (gMacVersion) return *gMacVersion;
        output = Wine_RunShellScript(L"GetMacVersion", L"sw_vers");
      } catch (const Exception&) {
      }
      gMacVersion = MacVersionFromSwVers(output);
    }
  }
  return *gMacVersion;
}

bool IsMacHost() { return IsWine() && GetMacVersion() != kNotAvailable; }

std::wstring GetWineVersion() {
  if (!gWineVersion) {
    if (!IsWine()) {
      gWineVersion = kNotAvailable;
    } else {
      // The banner of Wine's cmd names the Windows version Wine plays, so
      // the layer's own answer comes first.
      std::wstring version = LayerVersion();
      gWineVersion = version.empty() ? BannerVersion() : version;
    }
  }
  return *gWineVersion;
}

bool WineTricksEnabled(const std::wstring& maxWineVersion) {
  const std::wstring setting = RegReadStringDef(RegistryRoot::CurrentUser, L"Software\\Wine", L"HalvornWineTricks", L"");
  if (SameText(setting, L"False")) return false;
  if (SameText(setting, L"True")) return true;
  if (!IsWine()) return false;
  if (maxWineVersion.empty()) throw EVemInternalError(L"Internal Error: Max Wine Version was not specified.");
  if (maxWineVersion == kUnknown || maxWineVersion == L"max") return true;
  if (maxWineVersion[0] < L'0' || maxWineVersion[0] > L'9')
    throw Exception(Format(L"Internal Error: Unexpected Max Wine Version: \"%s\"", {maxWineVersion}));
  // A Wine that does not name its version counts as old enough.
  const TVersion running = NamedVersion(GetWineVersion()).value_or(TVersion{});
  return VersionLessOrEqual(running, StrToVersion(maxWineVersion));
}

bool IsKeyDown(std::uint8_t virtualKey) {
  if ((virtualKey == kVkControl || virtualKey == kVkMenu) && IsMacHost())
    virtualKey = virtualKey == kVkControl ? kVkMenu : kVkControl;
  // The lowest bit only tells that the key was pressed since the last query.
  return (Current<KeyboardLayout>().AsyncKeyState(virtualKey) & 0xFFFEu) != 0;
}

void InitializeWineHost() {
  gMacVersion.reset();
  gWineVersion.reset();
}

void FinalizeWineHost() noexcept { InitializeWineHost(); }

}  // namespace ostrevin
