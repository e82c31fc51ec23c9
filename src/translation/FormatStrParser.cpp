// FormatStrParser.cpp - the "%" specifiers of a translatable message text (part of VemTrxTypes).
#include "translation/FormatStrParser.h"

#include <algorithm>
#include <cstddef>

#include "core/Checks.h"
#include "core/Format.h"

namespace ostrevin {

namespace {

// The longest digit run TakeDigits copies. A seventh digit in an index, width or precision raises.
// It is also the longest run the explicit-index test accepts.
constexpr int kMaxDigits = 6;

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The same letters, in either case, that FormatTypeClassOf sorts into classes, so every specifier
// the parser accepts has a class.
bool IsTypeChar(wchar_t c) {
  switch (c) {
    case L'd': case L'u': case L'x': case L'e': case L'f': case L'g': case L'm': case L'n': case L'p': case L's':
    case L'D': case L'U': case L'X': case L'E': case L'F': case L'G': case L'M': case L'N': case L'P': case L'S':
      return true;
    default:
      return false;
  }
}

// Reads the text for one call of ParseFormatSpecifier or ParseAll.
class TCursor {
 public:
  // The cursor keeps no position of its own. It reads and moves the parser's PFormatString_Index
  // and appends to its ParsedString, so the cursor in ParseAll continues where
  // ParseFormatSpecifier's cursor stopped.
  explicit TCursor(TFormatStrParser& parser) : FParser(parser) {}

  bool AtEnd() const { return Position() >= FParser.FormatString.size(); }
  // The current character, or NUL at the end.
  wchar_t Cur() const { return CharAt(Position()); }
  wchar_t CharAt(std::size_t position) const {
    return position < FParser.FormatString.size() ? FParser.FormatString[position] : L'\0';
  }
  // 0-based position of the current character.
  std::size_t Position() const { return static_cast<std::size_t>(FParser.PFormatString_Index - 1); }

  // Copies before advancing. Each call comes only after AtEnd was checked or Cur matched a non-NUL
  // character, so the NUL that Cur returns at the end is never copied.
  void Take() {
    FParser.ParsedString += Cur();
    ++FParser.PFormatString_Index;
  }
  void TakeDigits() {
    int digits = 0;
    while (IsDigit(Cur())) {
      if (++digits > kMaxDigits) Invalid();
      Take();
    }
  }
  // The message carries the whole format string, not just the bad specifier.
  [[noreturn]] void Invalid() const {
    throw EFormatSpecError(Format(L"Invalid Format Specifier: %s", {FParser.FormatString}));
  }

 private:
  TFormatStrParser& FParser;
};

// The index a parsed specifier carries ("%12:d" gives 12), or previous + 1.
int IndexOfSpecifier(std::wstring_view specifier, int previous) {
  // Position 0 is the "%". Only digits directly followed by ":" count as an index, so "%5d" gives
  // previous + 1.
  std::size_t i = 1;
  int index = 0;
  while (i < specifier.size() && IsDigit(specifier[i])) index = index * 10 + (specifier[i++] - L'0');
  return i > 1 && i < specifier.size() && specifier[i] == L':' ? index : previous + 1;
}

}  // namespace

// The "%" is copied first, so an inserted index lands right after it. The index step only peeks
// ahead and leaves the digits and ":" of an explicit index to be copied by the TakeDigits and Take
// below.
bool TFormatStrParser::ParseFormatSpecifier() {
  TCursor text(*this);
  Assert(text.Cur() == L'%');
  text.Take();
  if (text.AtEnd()) return false;
  // "%%" and "% " are copied through as they are, with no index and no count.
  if (text.Cur() == L' ' || text.Cur() == L'%') {
    text.Take();
    return false;
  }

  // The argument index: explicit when 1 to 6 digits and ":" follow.
  std::size_t digits = 0;
  while (IsDigit(text.CharAt(text.Position() + digits))) ++digits;
  if (digits >= 1 && digits <= kMaxDigits && text.CharAt(text.Position() + digits) == L':') {
    ++ExplicitCount;
    // There are at most 6 digits, so stoi cannot overflow. LastIndex only grows, so in "%3:d %s"
    // the "%s" gets index 4.
    const int index = std::stoi(FormatString.substr(text.Position(), digits));
    LastIndex = std::max(LastIndex, static_cast<std::int32_t>(index));
  } else {
    ++ImplicitCount;
    ++LastIndex;
    // E.g. in "%s %d" the first specifier gets "0:" and the second "1:".
    ParsedString += std::to_wstring(LastIndex) + L":";
  }
  // Digits here are either the explicit index or, without ":", a width: "%5d" becomes "%0:5d". A
  // "*" here is copied without taking an argument.
  if (text.Cur() == L'*') {
    text.Take();
    if (text.Cur() == L':') text.Invalid();
  } else {
    text.TakeDigits();
    if (text.Cur() == L':') text.Take();
  }

  if (text.Cur() == L'-') text.Take();

  // Width.
  if (text.Cur() == L'*') {
    text.Take();
    // A width "*" takes the next argument: LastIndex moves past it and nothing is written. So
    // "%-*d %s" becomes "%0:-*d %2:s".
    ++ImplicitCount;
    ++LastIndex;
  } else {
    text.TakeDigits();
  }

  // Precision.
  if (text.Cur() == L'.') {
    text.Take();
    // A precision "*" is copied but takes no argument and is not counted.
    if (text.Cur() == L'*')
      text.Take();
    else
      text.TakeDigits();
  }

  // At the end Cur is NUL, so a specifier cut short, such as a trailing "%5", raises here.
  if (!IsTypeChar(text.Cur())) text.Invalid();
  text.Take();
  return true;
}

std::vector<std::wstring> TFormatStrParser::ParseAll() {
  TCursor text(*this);
  std::vector<std::wstring> specifiers;
  while (!text.AtEnd()) {
    if (text.Cur() != L'%') {
      text.Take();
      continue;
    }
    // Marks where this specifier's text begins, so the returned item includes any inserted index.
    const std::size_t start = ParsedString.size();
    if (ParseFormatSpecifier()) specifiers.push_back(ParsedString.substr(start));
  }
  return specifiers;
}

// The counts include width "*" arguments. "%-*d" alone has two implicit ones and becomes "%0:-*d".
// "%s %1:d" mixes both kinds and becomes "%0:s %1:d".
std::wstring CanonicalFormatString(std::wstring_view text) {
  TFormatStrParser parser{std::wstring(text)};
  parser.ParseAll();
  const bool unchanged = (parser.ExplicitCount == 0 && parser.ImplicitCount == 1) ||
                         (parser.ExplicitCount > 0 && parser.ImplicitCount == 0);
  return unchanged ? std::wstring(text) : parser.ParsedString;
}

TFormatTypeClass FormatTypeClassOf(std::wstring_view specifier) {
  // An empty specifier is read as NUL and raises like any unknown letter.
  switch (specifier.empty() ? L'\0' : specifier.back()) {
    case L'd': case L'D': case L'u': case L'U': case L'x': case L'X':
      return TFormatTypeClass::Integer;
    case L'e': case L'E': case L'f': case L'F': case L'g': case L'G': case L'm': case L'M': case L'n': case L'N':
      return TFormatTypeClass::FloatingPoint;
    case L'p': case L'P':
      return TFormatTypeClass::Pointer;
    case L's': case L'S':
      return TFormatTypeClass::String;
    default:
      break;
  }
  throw EVemInternalError(Format(L"Internal Error: Unexpected format type (%s)", {specifier}));
}

TFormatTypeClass TFormatSpecifierTable::TypeClassAt(int index) const {
  const auto it = Slots.find(index);
  return it == Slots.end() ? TFormatTypeClass::Integer : it->second.TypeClass;
}

std::wstring TFormatSpecifierTable::SpecifierAt(int index) const {
  const auto it = Slots.find(index);
  return it == Slots.end() ? std::wstring() : it->second.Specifier;
}

TFormatSpecifierTable BuildFormatSpecifierTable(std::wstring_view text) {
  TFormatStrParser parser{std::wstring(text)};
  TFormatSpecifierTable table;
  int previous = -1;
  for (const std::wstring& specifier : parser.ParseAll()) {
    // previous starts at -1, so a first specifier without an index would get 0.
    const int index = IndexOfSpecifier(specifier, previous);
    previous = index;
    const TFormatTypeClass typeClass = FormatTypeClassOf(specifier);
    // try_emplace keeps the first specifier at an index, and a repeat with the same class adds
    // nothing. Size ends as the highest index + 1: "%2:s" alone gives Size 3, with slots 0 and 1
    // absent.
    const auto [slot, added] = table.Slots.try_emplace(index, TFormatSpecifierSlot{specifier, typeClass});
    if (!added && slot->second.TypeClass != typeClass)
      throw EFormatSpecError(Format(L"Argument types for index %d do not match. (%s <> %s)",
                                    {index, slot->second.Specifier, specifier}));
    table.Size = std::max(table.Size, index + 1);
  }
  return table;
}

}  // namespace ostrevin
