// WineDetection.cpp - whether the process runs under Wine (part of VemLXUtils).
#include "system/WineDetection.h"

#include <optional>
#include <string>

#include "core/TextCompare.h"
#include "system/FileVersion.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/Modules.h"
#include "platform/Ports.h"

namespace ostrevin {

namespace {

// Empty until the first IsWine call. It then keeps the answer until InitializeWineDetection or
// FinalizeWineDetection resets it.
std::optional<bool> gIsWine;

bool DetectWine() {
  FileSystem& files = Current<FileSystem>();
  std::wstring kernel = Current<Modules>().DataModuleFileName(L"kernel32");
  // A module path that names no existing file counts as no module, so the version reading below is
  // skipped.
  if (!kernel.empty() && !files.FileExists(kernel)) kernel.clear();

  TVersion version{};
  std::wstring productName;
  if (!kernel.empty()) {
    const TFileVersionInfo info(kernel);
    const TVsFixedFileInfo fixed = info.FixedInfo();
    version = VersionFromFixedInfo(fixed.FFileVersionMS, fixed.FFileVersionLS);
    productName = GetVersionInfoString(info, L"ProductName", 0, 0);
  }
  // A null version (no module, or no usable version resource) falls back to WINESERVER: the answer
  // is Wine only when that variable is set, non-empty, and names an existing file.
  if (IsNullVersion(version)) {
    const std::wstring server = Current<Environment>().Variable(L"WINESERVER").value_or(L"");
    return !server.empty() && files.FileExists(server);
  }
  // With a version present, only the product name decides, compared ignoring letter case.
  return SameText(productName, L"Wine");
}

}  // namespace

bool IsWine() {
  if (!gIsWine) gIsWine = DetectWine();
  return *gIsWine;
}

void InitializeWineDetection() { gIsWine.reset(); }

void FinalizeWineDetection() { gIsWine.reset(); }

}  // namespace ostrevin
