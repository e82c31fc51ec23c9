// StringList.cpp - TVemStringList, the system's string list (part of VemClasses).
//
// Portable: bytes go through TextEncoding, every comparison through
// TextCompare's CompareByCase; the file members are in system/StringListFile.cpp.
#include "core/StringList.h"

#include <algorithm>
#include <cstdint>

#include "core/TextCompare.h"
#include "core/Exceptions.h"

namespace ostrevin {

namespace {

[[noreturn]] void RaiseIndexError(int index) {
  throw EStringListError(L"List index out of bounds (" + std::to_wstring(index) + L")");
}

[[noreturn]] void RaiseSortedListError() { throw EStringListError(L"Operation not allowed on sorted list"); }

[[noreturn]] void RaiseDuplicateError() { throw EStringListError(L"String list does not allow duplicates"); }

// Characters 1..32, which CommaText treats as separators unless strict.
bool IsBlank(wchar_t c) noexcept {
  const auto u = static_cast<std::uint32_t>(c);
  return u >= 1 && u <= 32;
}

}  // namespace

TVemStringList::TVemStringList(std::initializer_list<std::wstring> values) {
  for (const std::wstring& value : values) Add(value);
}

TVemStringList::TVemStringList(const std::vector<std::wstring>& values) {
  for (const std::wstring& value : values) Add(value);
}

// --- Notification -----------------------------------------------------------

void TVemStringList::Changing() {
  // While an update bracket is open (UpdateCount above zero), single changes notify nobody; the
  // closing EndUpdate reports them once.
  if (FObservers.UpdateCount == 0 && FObservers.OnChanging) FObservers.OnChanging(*this);
}

void TVemStringList::Changed() {
  if (FObservers.UpdateCount == 0 && FObservers.OnChange) FObservers.OnChange(*this);
}

// Only the outermost BeginUpdate fires OnChanging, and only the matching last EndUpdate fires
// OnChange, so nested brackets yield one pair of notifications.
void TVemStringList::BeginUpdate() {
  if (FObservers.UpdateCount == 0) Changing();
  ++FObservers.UpdateCount;
}

void TVemStringList::EndUpdate() {
  if (FObservers.UpdateCount <= 0)
    throw EVemInternalError(L"Internal Error: TVemStringList.EndUpdate without BeginUpdate");
  --FObservers.UpdateCount;
  if (FObservers.UpdateCount == 0) Changed();
}

// Runs `body` inside one update bracket, which is closed also when it raises.
template <class Body>
void TVemStringList::Updating(Body&& body) {
  BeginUpdate();
  try {
    body();
  } catch (...) {
    // Closing the bracket before rethrowing keeps UpdateCount balanced; left raised, it would
    // suppress every later notification.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// --- Items ------------------------------------------------------------------

void TVemStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) RaiseIndexError(index);
}

const std::wstring& TVemStringList::Strings(int index) const {
  CheckIndex(index);
  return FItems[static_cast<std::size_t>(index)].String;
}

void TVemStringList::SetStrings(int index, std::wstring value) {
  // Replacing a string could break the sorted order that Find relies on, so it is refused; objects
  // take no part in the order, so SetObjects stays allowed.
  if (FSorted) RaiseSortedListError();
  CheckIndex(index);
  Changing();
  FItems[static_cast<std::size_t>(index)].String = std::move(value);
  Changed();
}

void* TVemStringList::Objects(int index) const {
  CheckIndex(index);
  return FItems[static_cast<std::size_t>(index)].Object;
}

void TVemStringList::SetObjects(int index, void* object) {
  CheckIndex(index);
  Changing();
  FItems[static_cast<std::size_t>(index)].Object = object;
  Changed();
}

// Does no checks of its own: callers validate the index, which may equal Count() to append.
void TVemStringList::InsertItem(int index, std::wstring value, void* object) {
  Changing();
  FItems.insert(FItems.begin() + index, TItem{std::move(value), object});
  Changed();
}

int TVemStringList::Add(std::wstring value) { return AddObject(std::move(value), nullptr); }

int TVemStringList::AddObject(std::wstring value, void* object) {
  int index = Count();
  // For a sorted list, Find leaves index at the first item not less than value, which is both
  // where an equal item sits and where a new one goes; an unsorted list appends at Count().
  if (FSorted && Find(value, index)) {
    switch (FDuplicates) {
      // Ignore returns the existing item's index; Accept inserts the new item before its equal
      // ones.
      case TDuplicates::Ignore: return index;
      case TDuplicates::Error: RaiseDuplicateError();
      case TDuplicates::Accept: break;
    }
  }
  InsertItem(index, std::move(value), object);
  return index;
}

void TVemStringList::AddStrings(const TVemStringList& other) {
  // Adding a list to itself works from a copy, since AddObject inserts into the very vector the
  // loop below would be iterating.
  if (&other == this) {
    const TVemStringList copy(other);
    AddStrings(copy);
    return;
  }
  Updating([&] {
    // Each item goes through AddObject, so this list's sorted and duplicate rules apply, not those
    // of other; the bracket makes the batch one notification pair.
    for (const TItem& item : other.FItems) AddObject(item.String, item.Object);
  });
}

void TVemStringList::Insert(int index, std::wstring value) { InsertObject(index, std::move(value), nullptr); }

void TVemStringList::InsertObject(int index, std::wstring value, void* object) {
  if (FSorted) RaiseSortedListError();
  if (index < 0 || index > Count()) RaiseIndexError(index);
  InsertItem(index, std::move(value), object);
}

void TVemStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  FItems.erase(FItems.begin() + index);
  Changed();
}

void TVemStringList::Clear() {
  if (FItems.empty()) return;
  Changing();
  FItems.clear();
  Changed();
}

int TVemStringList::CompareStrings(std::wstring_view a, std::wstring_view b) const noexcept {
  return CompareByCase(a, b, FCaseSensitive);
}

// Binary search, valid only while the items are ordered by CompareStrings. With items a, c, c:
// value c gives index 1 and true, b gives 1 and false, d gives 3 and false.
bool TVemStringList::Find(std::wstring_view value, int& index) const {
  // The lower bound, so that the index is the first of equal items.
  int low = 0, high = Count();
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (CompareStrings(FItems[static_cast<std::size_t>(middle)].String, value) < 0)
      low = middle + 1;
    else
      high = middle;
  }
  index = low;
  return low < Count() && CompareStrings(FItems[static_cast<std::size_t>(low)].String, value) == 0;
}

int TVemStringList::IndexOf(std::wstring_view value) const {
  if (FSorted) {
    int index = -1;
    return Find(value, index) ? index : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(FItems[static_cast<std::size_t>(i)].String, value) == 0) return i;
  return -1;
}

int TVemStringList::IndexOfObject(const void* object) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<std::size_t>(i)].Object == object) return i;
  return -1;
}

void TVemStringList::SortItems() {
  // Fewer than two items cannot be out of order, so no notification fires; the stable sort keeps
  // equal items, such as accepted duplicates, in their current order.
  if (Count() < 2) return;
  Changing();
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const TItem& a, const TItem& b) { return CompareStrings(a.String, b.String) < 0; });
  Changed();
}

void TVemStringList::Sort() {
  if (!FSorted) SortItems();
}

void TVemStringList::SetSorted(bool sorted) {
  if (sorted == FSorted) return;
  // Items are sorted before the flag is set; turning sorting off keeps the current order.
  if (sorted) SortItems();
  FSorted = sorted;
}

void TVemStringList::SetCaseSensitive(bool caseSensitive) {
  if (caseSensitive == FCaseSensitive) return;
  FCaseSensitive = caseSensitive;
  // The order under the new comparison may differ, and Find's binary search needs it, so a sorted
  // list is re-sorted.
  if (FSorted) SortItems();
}

// --- Names and values -------------------------------------------------------

std::wstring TVemStringList::Names(int index) const {
  const std::wstring& item = Strings(index);
  // The name ends at the first separator, so with = the item a=b=c has name a and value b=c; an
  // item without a separator has an empty name and value.
  const auto separator = item.find(FNameValueSeparator);
  return separator == std::wstring::npos ? std::wstring() : item.substr(0, separator);
}

std::wstring TVemStringList::ValueFromIndex(int index) const {
  const std::wstring& item = Strings(index);
  const auto separator = item.find(FNameValueSeparator);
  return separator == std::wstring::npos ? std::wstring() : item.substr(separator + 1);
}

int TVemStringList::IndexOfName(std::wstring_view name) const {
  if (!FSorted) {
    for (int i = 0; i < Count(); ++i) {
      const std::wstring_view item = FItems[static_cast<std::size_t>(i)].String;
      const auto separator = item.find(FNameValueSeparator);
      if (separator != std::wstring_view::npos && CompareStrings(item.substr(0, separator), name) == 0) return i;
    }
    return -1;
  }
  // Sorted: the Find result itself is not used; the prefix of the item it
  // lands on decides.
  std::wstring key(name);
  // Appending the separator keeps name a from matching item ab=2: the compared prefix is a=
  // against ab.
  key.push_back(FNameValueSeparator);
  int index = -1;
  Find(key, index);
  if (index < 0 || index >= Count()) return -1;
  const std::wstring_view item = FItems[static_cast<std::size_t>(index)].String;
  return CompareStrings(item.substr(0, key.size()), key) == 0 ? index : -1;
}

std::wstring TVemStringList::Values(std::wstring_view name) const {
  const int index = IndexOfName(name);
  if (index < 0) return std::wstring();
  const std::wstring& item = FItems[static_cast<std::size_t>(index)].String;
  // The value starts just past the name and its separator; the item a= gives an empty value.
  return item.size() > name.size() ? item.substr(name.size() + 1) : std::wstring();
}

void TVemStringList::SetValues(std::wstring_view name, std::wstring_view value) {
  const int index = IndexOfName(name);
  // An empty value removes the pair rather than storing name=.
  if (value.empty()) {
    if (index >= 0) Delete(index);
    return;
  }
  std::wstring item(name);
  item.push_back(FNameValueSeparator);
  item.append(value);
  if (index < 0) {
    Add(std::move(item));
  } else if (!FSorted) {
    SetStrings(index, std::move(item));
  } else {
    // A sorted list refuses SetStrings, so the old item is deleted and the new one added at its
    // sorted place, in one bracket so observers see one change.
    Updating([&] {
      Delete(index);
      Add(std::move(item));
    });
  }
}

// --- Text -------------------------------------------------------------------

std::wstring TVemStringList::Text() const {
  std::size_t length = 0;
  // The length is summed first so the text is allocated once; every item, the last included, is
  // followed by the line break, so a and b with CRLF give a CRLF b CRLF.
  for (const TItem& item : FItems) length += item.String.size() + FLineBreak.size();
  std::wstring text;
  text.reserve(length);
  for (const TItem& item : FItems) {
    text += item.String;
    text += FLineBreak;
  }
  return text;
}

void TVemStringList::SetText(std::wstring_view text) {
  Updating([&] {
    Clear();
    const std::size_t n = text.size();
    std::size_t i = 0;
    // CRLF mode takes CR, LF or CR LF each as one break, and a final break adds no empty item: a
    // LF b CR LF gives a and b.
    if (FLineBreak == L"\r\n") {
      while (i < n) {
        const std::size_t start = i;
        while (i < n && text[i] != L'\r' && text[i] != L'\n') ++i;
        Add(std::wstring(text.substr(start, i - start)));
        if (i < n && text[i] == L'\r') ++i;
        if (i < n && text[i] == L'\n') ++i;
      }
    } else if (FLineBreak.empty()) {
      // An empty line break makes the whole text one item, and empty text no item.
      if (n > 0) Add(std::wstring(text));
    } else {
      while (i < n) {
        std::size_t end = text.find(FLineBreak, i);
        if (end == std::wstring_view::npos) end = n;
        Add(std::wstring(text.substr(i, end - i)));
        // Splits on the exact break string; a break at the very end adds nothing, but with | the
        // text a|| gives a and an empty item.
        i = end == n ? n : end + FLineBreak.size();
      }
    }
  });
}

std::wstring TVemStringList::CommaText() const {
  // A single empty item is written as two quote characters, since empty output would read back as
  // an empty list.
  if (Count() == 1 && FItems[0].String.empty()) return std::wstring(2, FQuoteChar);
  std::wstring text;
  bool first = true;
  for (const TItem& item : FItems) {
    if (!first) text.push_back(FDelimiter);
    first = false;
    const std::wstring& s = item.String;
    // An item is quoted if it holds the quote character, the delimiter or, unless strict, a blank;
    // each quote character inside is doubled, so with quote " the item a"b becomes "a""b".
    const bool quote = std::any_of(s.begin(), s.end(), [this](wchar_t c) {
      return c == FQuoteChar || c == FDelimiter || (!FStrictDelimiter && IsBlank(c));
    });
    if (!quote) {
      text += s;
      continue;
    }
    text.push_back(FQuoteChar);
    for (wchar_t c : s) {
      if (c == FQuoteChar) text.push_back(FQuoteChar);
      text.push_back(c);
    }
    text.push_back(FQuoteChar);
  }
  return text;
}

void TVemStringList::SetCommaText(std::wstring_view text) {
  Updating([&] {
    Clear();
    // Parsing stops at the first NUL, or at the end if there is none.
    const std::size_t n = std::min(text.find(L'\0'), text.size());
    std::size_t i = 0;
    auto skipBlanks = [&] {
      if (!FStrictDelimiter)
        while (i < n && IsBlank(text[i])) ++i;
    };
    skipBlanks();
    while (i < n) {
      std::wstring item;
      if (text[i] == FQuoteChar) {
        // To the matching closing quote (or the end); a doubled quote is one.
        ++i;
        while (i < n) {
          if (text[i] == FQuoteChar) {
            if (i + 1 < n && text[i + 1] == FQuoteChar) {
              item.push_back(FQuoteChar);
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          item.push_back(text[i++]);
        }
      } else {
        const std::size_t start = i;
        while (i < n && text[i] != FDelimiter && (FStrictDelimiter || static_cast<std::uint32_t>(text[i]) > 32)) ++i;
        item.assign(text.substr(start, i - start));
      }
      Add(std::move(item));
      skipBlanks();
      if (i < n && text[i] == FDelimiter) {
        // Empty fields count: with , the text a,,b gives a, an empty item and b, and a trailing
        // delimiter as in a, adds a final empty item.
        if (i + 1 == n) Add(std::wstring());
        ++i;
        skipBlanks();
      }
    }
  });
}

// --- Whole list -------------------------------------------------------------

void TVemStringList::Assign(const TVemStringList& other) {
  if (&other == this) return;
  Updating([&] {
    Clear();
    // Settings and items are copied inside one bracket; observers and the update count stay this
    // list's own, and items are copied directly, bypassing Add.
    FEncoding = other.FEncoding;
    FNameValueSeparator = other.FNameValueSeparator;
    FQuoteChar = other.FQuoteChar;
    FDelimiter = other.FDelimiter;
    FLineBreak = other.FLineBreak;
    FStrictDelimiter = other.FStrictDelimiter;
    FItems = other.FItems;
    FCaseSensitive = other.FCaseSensitive;
    FDuplicates = other.FDuplicates;
    FSorted = other.FSorted;
  });
}

bool TVemStringList::Equals(const TVemStringList& other) const {
  // Only the strings are compared, exactly and in order, whatever the case sensitivity; objects
  // and settings are ignored.
  if (Count() != other.Count()) return false;
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].String != other.FItems[i].String) return false;
  return true;
}

void TVemStringList::LoadFromBytes(const Bytes& bytes, const AnsiCodec& ansi) {
  TextEncoding found = TextEncoding::None;
  // The detected encoding is stored so that SaveToBytes without an encoding writes the text back
  // the same way; both steps share one bracket.
  const std::wstring text = DecodeText(bytes, ansi, &found);
  Updating([&] {
    FEncoding = found;
    SetText(text);
  });
}

Bytes TVemStringList::SaveToBytes(const AnsiCodec& ansi) const {
  return SaveToBytes(FEncoding, ansi);
}

Bytes TVemStringList::SaveToBytes(TextEncoding encoding, const AnsiCodec& ansi) const {
  // None means the list's own encoding, or UTF-16LE if that is None too; the bytes are requested
  // with a byte order mark.
  if (encoding == TextEncoding::None) encoding = FEncoding == TextEncoding::None ? TextEncoding::Utf16LE : FEncoding;
  return EncodeText(Text(), encoding, /*withBom=*/true, ansi);
}

}  // namespace ostrevin
