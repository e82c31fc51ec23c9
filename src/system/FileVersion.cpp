// FileVersion.cpp - the version resources of files (part of VemLXVerUtils).
//
// The only process-wide state is the cached version of the running program;
// it is not locked (main thread only).
#include "system/FileVersion.h"

#include <optional>

#include "platform/FileSystem.h"
#include "platform/Modules.h"
#include "platform/Ports.h"
#include "system/FileOperations.h"
#include "system/Paths.h"

namespace ostrevin {
namespace {

// Cached version of the running program; a null version means not known yet, so GetAppVersion
// reads it again.
TVersion CachedAppVersion;

// Four lowercase hex digits, most significant first, filled from the right: 0x04b0 gives "04b0".
std::wstring Hex4(std::uint16_t value) {
  static constexpr wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring text(4, L'0');
  for (int i = 3; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return text;
}

}  // namespace

const std::vector<std::uint8_t>& TFileVersionInfo::VersionBlock() const {
  // Only a non-empty block counts as cached, so a file without a resource is read again on every
  // call.
  if (!FCachedVerBlock.empty()) return FCachedVerBlock;
  // Raises for a missing file before the Modules port is asked.
  CheckFileExists(FFileName);
  FCachedVerBlock = Current<Modules>().VersionResource(FFileName);
  return FCachedVerBlock;
}

std::uint32_t TFileVersionInfo::FirstTranslation() const {
  std::optional<TVersionValue> translation = QueryVersionValue(VersionBlock(), L"\\VarFileInfo\\Translation");
  if (!translation || translation->FData.size() < 4) return 0;
  const std::vector<std::uint8_t>& d = translation->FData;
  // The four bytes are little-endian: 09 04 b0 04 give 0x04b00409, so language 0x0409 and code
  // page 0x04b0.
  return static_cast<std::uint32_t>(d[0]) | (static_cast<std::uint32_t>(d[1]) << 8) |
         (static_cast<std::uint32_t>(d[2]) << 16) | (static_cast<std::uint32_t>(d[3]) << 24);
}

TVsFixedFileInfo TFileVersionInfo::FixedInfo() const {
  std::optional<TVersionValue> root = QueryVersionValue(VersionBlock(), L"\\");
  if (!root) return {};
  // A block that does not decode as a fixed record yields all zeros, like a missing root.
  return DecodeFixedFileInfo(root->FData).value_or(TVsFixedFileInfo{});
}

std::wstring GetVersionInfoString(const TFileVersionInfo& info, std::wstring_view name, std::uint16_t language,
                                  std::uint16_t codePage) {
  // Checked here so that VersionBlock's raise for a missing file is never reached.
  if (!Current<FileSystem>().FileExists(info.FileName())) return {};
  const std::vector<std::uint8_t>& block = info.VersionBlock();
  if (block.empty()) return {};
  // Either one being zero replaces both with the first translation.
  if (language == 0 || codePage == 0) {
    const std::uint32_t translation = info.FirstTranslation();
    language = static_cast<std::uint16_t>(translation & 0xFFFF);
    codePage = static_cast<std::uint16_t>(translation >> 16);
  }
  // Language 0x0409 and code page 0x04b0 give "\StringFileInfo\040904b0\" followed by the name.
  const std::wstring path = L"\\StringFileInfo\\" + Hex4(language) + Hex4(codePage) + L"\\" + std::wstring(name);
  std::optional<TVersionValue> value = QueryVersionValue(block, path);
  if (!value) return {};
  std::wstring text = value->Text();
  if (const std::size_t zero = text.find(L'\0'); zero != std::wstring::npos) text.resize(zero);
  return text;
}

TVersion GetFileVersion(std::wstring_view fileName) {
  const TVsFixedFileInfo fixed = TFileVersionInfo(std::wstring(fileName)).FixedInfo();
  return VersionFromFixedInfo(fixed.FFileVersionMS, fixed.FFileVersionLS);
}

TVersion GetAppVersion() {
  if (IsNullVersion(CachedAppVersion)) CachedAppVersion = GetFileVersion(GetAppExeName());
  return CachedAppVersion;
}

// Both initialize and finalize reset the cache to the null version.
void InitializeVemLXVerUtils() { CachedAppVersion = TVersion{}; }

void FinalizeVemLXVerUtils() { CachedAppVersion = TVersion{}; }

}  // namespace ostrevin
