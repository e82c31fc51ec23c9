// TranslationStringList.cpp - the string lists a translatable form keeps (part of VemTrxTypes).
#include "translation/TranslationStringList.h"

#include <algorithm>

#include "core/Format.h"
#include "core/TextCompare.h"
#include "core/Exceptions.h"
#include "platform/AnsiCodePage.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "translation/FormResourceNotation.h"

namespace ostrevin {

namespace {

// Runs `body` inside one update bracket of the list, which a failure ends
// too. (EndUpdate runs the change handlers, so it must not be in a
// destructor.)
template <class Body>
void InOneUpdate(TVemStringList& list, Body&& body) {
  // Begin and End stay paired whether the body returns or throws, and the same exception goes on
  // to the caller.
  list.BeginUpdate();
  try {
    body();
  } catch (...) {
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}

void ReplaceEntries(TVemStringList& list, const std::vector<std::wstring>& entries) {
  InOneUpdate(list, [&] {
    // For the sorted, duplicate-ignoring lists here, adding re-sorts the entries and drops repeats
    // whatever order they arrive in.
    list.Clear();
    for (const std::wstring& entry : entries) list.Add(entry);
  });
}

}  // namespace

TextEncoding CodePageToEncoding(unsigned codePage) {
  switch (codePage) {
    case 0: return TextEncoding::Ansi;
    case 1200: return TextEncoding::Utf16LE;
    case 1201: return TextEncoding::Utf16BE;
    case 65001: return TextEncoding::Utf8;
    default: break;
  }
  throw EConvertError(Format(L"Code page %d is not supported", {codePage}));
}

TVemTrxStringList::TVemTrxStringList() {
  // Sorted with Ignore and case-insensitive: an entry equal to an existing one, ignoring letter
  // case, is not added again.
  SetDuplicates(TDuplicates::Ignore);
  SetCaseSensitive(false);
  SetSorted(true);
}

void TVemTrxStringList::LoadFromFile(std::wstring_view fileName, unsigned codePage) {
  // The encoding is resolved and the file read and decoded before SetEncoding and SetText. A
  // failure at any of these steps leaves the list and its encoding unchanged.
  const TextEncoding encoding = CodePageToEncoding(codePage);
  Bytes bytes = Current<FileSystem>().ReadAllBytes(fileName);
  if (encoding != TextEncoding::Ansi) {
    // Encoding the empty text with its mark gives just the mark (EF BB BF for UTF-8). It is
    // stripped only when the file starts with all of it.
    const Bytes mark = EncodeText(L"", encoding, /*withBom=*/true, Current<AnsiCodePage>());
    if (bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin()))
      bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(mark.size()));
  }
  const std::wstring text = DecodeTextAs(bytes, encoding, Current<AnsiCodePage>());
  SetEncoding(encoding);
  SetText(text);
}

void TVemTrxStringList::SaveToFile(std::wstring_view fileName, unsigned codePage) const {
  SaveToFile(fileName, CodePageToEncoding(codePage));
}

std::vector<std::wstring> TVemTrxStringList::ToArray() const { return std::vector<std::wstring>(begin(), end()); }

bool TVemTrxStringList::Contains(std::wstring_view value) const { return IndexOf(value) >= 0; }

void TVemTrxStringList::AssignStrings(const TVemStringList& source) {
  // Without this check, Clear would empty the source before AddStrings reads it.
  if (&source == this) return;
  InOneUpdate(*this, [&] {
    Clear();
    AddStrings(source);
  });
}

void TVemTrxStringList::ReadStrings(std::wstring_view dfmValue) {
  // Parsing finishes before ReplaceEntries starts, so an EParserError leaves the list as it was.
  ReplaceEntries(*this, ReadDfmStringListValue(dfmValue));
}

std::wstring TVemTrxStringList::WriteStrings(std::wstring_view indent) const {
  return WriteDfmStringListValue(ToArray(), indent);
}

bool TVemTrxStringList::StringsStored(const TVemTrxStringList* ancestor) const {
  // E.g. an empty list with no ancestor is not stored, but an empty list whose ancestor has
  // entries is.
  return Count() > 0 || (ancestor != nullptr && !ancestor->Equals(*this));
}

void TVemTrxTranslatableProps::RenameComponent(std::wstring_view curName, std::wstring_view newName) {
  if (curName.empty() || newName.empty()) return;
  std::vector<std::wstring> entries = ToArray();
  bool renamed = false;
  for (std::wstring& entry : entries) {
    // Splits at the last ".", so for "CancelBtn.Font.Name" the part "CancelBtn.Font" is compared
    // with curName and the entry is left alone. Entries without a "." are skipped.
    const std::size_t dot = entry.rfind(L'.');
    if (dot == std::wstring::npos || !SameText(std::wstring_view(entry).substr(0, dot), curName)) continue;
    entry = std::wstring(newName) + L"." + entry.substr(dot + 1);
    renamed = true;
  }
  // Edits a copy and writes back only when something changed, so an untouched list gets no update
  // bracket. The rewrite re-sorts and drops an entry that now equals another.
  if (renamed) ReplaceEntries(*this, entries);
}

}  // namespace ostrevin
