// StringListFuzz.cpp - the string list's Text, CommaText and name=value lookups.
//
// Input (texts UTF-16 LE, see FuzzSupport.h): a flag byte (bit 0
// CaseSensitive, bit 1 StrictDelimiter, bits 2-3 the Delimiter "," ";" "|"
// ",", bit 4 the QuoteChar '"' or "'"), a name to look up and a line break
// (each a length byte and its code units), and the rest as the text. None
// of the calls misuses the list, so nothing is caught.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/StringList.h"

using namespace ostrevin;

namespace {

bool HasNul(const TVemStringList& list) {
  for (const std::wstring& item : list)
    if (item.find(L'\0') != std::wstring::npos) return true;
  return false;
}

// The promises of IndexOfName, Values and (on a sorted list) Find for `name`.
int CheckLookups(const TVemStringList& list, std::wstring_view name) {
  const int index = list.IndexOfName(name);
  FUZZ_CHECK(index >= -1 && index < list.Count(), name);
  const bool plainName = name.find(list.NameValueSeparator()) == std::wstring_view::npos;
  if (index >= 0 && plainName) {
    FUZZ_CHECK(list.CompareStrings(list.Names(index), name) == 0, name, list[index]);
    FUZZ_CHECK(list.Values(name) == list.ValueFromIndex(index), name, list[index]);
  }
  if (index < 0) FUZZ_CHECK(list.Values(name).empty(), name);
  if (!list.Sorted()) {
    // The first item of that name.
    for (int i = 0; i < (index < 0 ? list.Count() : index); ++i)
      FUZZ_CHECK(list[i].find(list.NameValueSeparator()) == std::wstring::npos ||
                     list.CompareStrings(list.Names(i), name) != 0,
                 name, list[i]);
    return index;
  }
  for (int i = 1; i < list.Count(); ++i) FUZZ_CHECK(list.CompareStrings(list[i - 1], list[i]) <= 0, list[i - 1], list[i]);
  int at = -1;
  const bool found = list.Find(name, at);
  FUZZ_CHECK(at >= 0 && at <= list.Count(), name);
  if (at > 0) FUZZ_CHECK(list.CompareStrings(list[at - 1], name) < 0, name, list[at - 1]);
  if (found) FUZZ_CHECK(list.CompareStrings(list[at], name) == 0, name, list[at]);
  if (!found && at < list.Count()) FUZZ_CHECK(list.CompareStrings(list[at], name) > 0, name, list[at]);
  FUZZ_CHECK((list.IndexOf(name) >= 0) == found, name);
  return index;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TFuzzInput in(data, size);
  const std::uint8_t flags = in.Byte();
  const std::wstring name = in.ShortText();
  const std::wstring lineBreak = in.ShortText();
  const std::wstring text = in.RestText();

  // Lines: no item holds a line break, and Text reads back as the same list.
  TVemStringList lines;
  lines.SetCaseSensitive((flags & 1) != 0);
  lines.SetText(text);
  for (const std::wstring& item : lines) FUZZ_CHECK(item.find_first_of(L"\r\n") == std::wstring::npos, text, item);
  TVemStringList again;
  again.SetText(lines.Text());
  FUZZ_CHECK(again.Equals(lines), text);

  // Lines with another break.
  TVemStringList other;
  other.SetLineBreak(lineBreak);
  other.SetText(text);
  if (!lineBreak.empty())
    for (const std::wstring& item : other) FUZZ_CHECK(item.find(lineBreak) == std::wstring::npos, text, item);

  // Names and values, unsorted and sorted. Sorted lookups compare one
  // prefix, so they agree with the unsorted ones only without case and
  // for names without a separator.
  const int unsortedIndex = CheckLookups(lines, name);
  TVemStringList sorted(lines);
  sorted.SetSorted(true);
  const int sortedIndex = CheckLookups(sorted, name);
  if (!lines.CaseSensitive() && name.find(L'=') == std::wstring::npos)
    FUZZ_CHECK((unsortedIndex >= 0) == (sortedIndex >= 0), name, text);

  // Delimited text: CommaText reads back as the same list (the text ends
  // at a NUL, so lists holding one are left out).
  static constexpr wchar_t kDelimiters[] = {L',', L';', L'|', L','};
  TVemStringList delimited;
  delimited.SetStrictDelimiter((flags & 2) != 0);
  delimited.SetDelimiter(kDelimiters[(flags >> 2) & 3]);
  delimited.SetQuoteChar((flags & 16) != 0 ? L'\'' : L'"');
  delimited.SetCommaText(text);
  for (const TVemStringList* list : {&delimited, &lines}) {
    if (HasNul(*list)) continue;
    TVemStringList copy(delimited);  // the same delimiter, quote and strictness
    copy.Clear();
    for (const std::wstring& item : *list) copy.Add(item);
    TVemStringList back(copy);
    back.SetCommaText(copy.CommaText());
    FUZZ_CHECK(back.Equals(copy), text, copy.CommaText());
  }
  return 0;
}
