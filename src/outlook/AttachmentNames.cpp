// AttachmentNames.cpp - safe file names for attachments and numbered paths that are never taken (part of OutlookDragDropHandler).
//
// Portable: files go through the FileSystem port.
#include "outlook/AttachmentNames.h"

#include <algorithm>
#include <array>

#include "core/Checks.h"
#include "core/Format.h"
#include "core/TextCompare.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "system/Paths.h"

namespace ostrevin {

namespace {

constexpr const wchar_t* kNumberingSuffix = L" (%d)";
constexpr const wchar_t* kNamelessAttachment = L"Attachment";

bool IsForbiddenInFileName(wchar_t c) {
  return c < 32 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos;
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Replaces what cannot stand in a file name by "_".
void ReplaceForbiddenCharacters(std::wstring& name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const bool pairStart = IsHighSurrogate(name[i]) && i + 1 < name.size() && IsLowSurrogate(name[i + 1]);
    if (pairStart) {
      ++i;
    } else if (IsForbiddenInFileName(name[i]) || IsHighSurrogate(name[i]) || IsLowSurrogate(name[i])) {
      name[i] = L'_';
    }
  }
}

void DropTrailingDotsAndSpaces(std::wstring& name) {
  while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
}

// Whether Windows takes the name for a device: the part before the first
// dot, without trailing spaces, is a device name in any case.
bool IsDeviceName(std::wstring_view name) {
  std::wstring_view stem = name.substr(0, name.find(L'.'));
  while (!stem.empty() && stem.back() == L' ') stem.remove_suffix(1);
  static constexpr std::array<std::wstring_view, 6> kDevices = {L"con", L"prn", L"aux", L"nul", L"conin$", L"conout$"};
  const std::wstring folded = FoldCase(stem);
  if (std::find(kDevices.begin(), kDevices.end(), folded) != kDevices.end()) return true;
  // COM and LPT with one digit; Windows counts the superscripts 1 to 3 as digits too.
  if (folded.size() != 4 || (folded.compare(0, 3, L"com") != 0 && folded.compare(0, 3, L"lpt") != 0)) return false;
  const wchar_t digit = folded[3];
  return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

// At most `length` code units of Text, not ending inside a surrogate pair.
std::wstring_view Truncate(std::wstring_view text, std::size_t length) {
  if (text.size() <= length) return text;
  if (length > 0 && IsHighSurrogate(text[length - 1])) --length;
  return text.substr(0, length);
}

// The name numbered N (1: no number), fitted into MaxLength characters by
// shortening Base, or Base and Ext together when Ext leaves no room.
std::wstring NumberedFileName(std::wstring_view base, std::wstring_view ext, std::int32_t number,
                              std::size_t maxLength) {
  const std::wstring suffix = number > 1 ? Format(kNumberingSuffix, {number}) : std::wstring();
  if (base.size() + suffix.size() + ext.size() <= maxLength) return std::wstring(base) + suffix + std::wstring(ext);
  std::wstring name;
  if (suffix.size() + ext.size() < maxLength) {
    name = Truncate(base, maxLength - suffix.size() - ext.size());
  } else {
    // An extension that long is no extension to keep.
    name = Truncate(std::wstring(base) + std::wstring(ext), maxLength > suffix.size() ? maxLength - suffix.size() : 0);
    ext = {};
  }
  DropTrailingDotsAndSpaces(name);
  if (name.empty()) name = L"_";
  std::wstring result = name + suffix + std::wstring(ext);
  // Shortening can leave a device name ("CONxyz.txt" cut to "CON.txt"); a
  // file of that name would be the device. Every device name begins with a
  // letter, so "_" in its place keeps the length.
  if (IsDeviceName(result)) result[0] = L'_';
  return result;
}

}  // namespace

std::wstring SafeAttachmentFileName(std::wstring_view name) {
  if (const auto separator = name.find_last_of(L"\\/:"); separator != std::wstring_view::npos)
    name.remove_prefix(separator + 1);
  std::wstring safe(name);
  ReplaceForbiddenCharacters(safe);
  DropTrailingDotsAndSpaces(safe);
  if (safe.empty()) return kNamelessAttachment;
  if (IsDeviceName(safe)) safe.insert(0, L"_");
  return safe;
}

void TUniquePaths::MakePathUnique(std::wstring& path) {
  const std::wstring folder = ExtractFilePath(path);
  const std::wstring base = ExtractFileBaseName(path);
  const std::wstring ext = ExtractFileExt(path);
  const std::size_t maxLength = std::min(kMaxFileName, kMaxPath > folder.size() ? kMaxPath - folder.size() : 0);
  std::int32_t& lastNumber = FLastNumbers[FoldCase(path)];
  FileSystem& files = Current<FileSystem>();
  for (std::int32_t number = CheckedAdd(lastNumber, 1);; number = CheckedAdd(number, 1)) {
    const std::wstring candidate = folder + NumberedFileName(base, ext, number, maxLength);
    if (files.CreateNewFile(candidate)) {
      lastNumber = number;
      path = candidate;
      return;
    }
  }
}

}  // namespace ostrevin
