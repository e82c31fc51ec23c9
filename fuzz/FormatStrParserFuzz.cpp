// FormatStrParserFuzz.cpp - the "%" specifiers of translatable messages and
// the "resourcestring" rule built on them.
//
// Input (texts UTF-16 LE, see FuzzSupport.h): a translation (a length byte
// and its code units), then the rest as the reference text. Malformed texts
// raise EFormatSpecError and nothing else; for a text Format reads too, the
// parser must find the arguments Format takes, or the rule would pass
// translations that fail when the message is shown.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "translation/FormatStrParser.h"
#include "translation/TranslationTypes.h"

using namespace ostrevin;

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The parse of `text`, checked; false when it raises EFormatSpecError.
bool CheckParse(const std::wstring& text) {
  std::vector<std::wstring> specifiers;
  try {
    TFormatStrParser parser(text);
    specifiers = parser.ParseAll();
  } catch (const EFormatSpecError&) {
    return false;
  }
  // Every specifier carries its index: "%", digits, ":".
  for (const std::wstring& specifier : specifiers) {
    std::size_t i = 1;
    while (i < specifier.size() && IsDigit(specifier[i])) ++i;
    FUZZ_CHECK(specifier.front() == L'%' && i > 1 && i < specifier.size() && specifier[i] == L':', text, specifier);
    FormatTypeClassOf(specifier);  // a type the parser accepted has a class
  }
  return true;
}

std::optional<TFormatSpecifierTable> CheckTable(const std::wstring& text) {
  try {
    TFormatSpecifierTable table = BuildFormatSpecifierTable(text);
    for (const auto& [index, slot] : table.Slots) {
      FUZZ_CHECK(index >= 0 && index < table.Size, text);
      FUZZ_CHECK(table.TypeClassAt(index) == FormatTypeClassOf(slot.Specifier), text);
    }
    return table;
  } catch (const EFormatSpecError&) {
    return std::nullopt;
  }
}

// Whether every specifier of `text` is one Format reads: "%%" or
// "%" [index ":"] ["-"] [width] ["." precision] type, width and precision
// digits or "*". The parser also reads some that Format rejects ("%5*d",
// "%:d", "%.d", "% "); the checks below leave texts with those out.
bool InFormatGrammar(std::wstring_view text) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i > start;
  };
  const auto at = [&](wchar_t c) { return i < text.size() && text[i] == c; };
  while ((i = text.find(L'%', i)) != std::wstring_view::npos) {
    ++i;
    if (at(L'%')) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    if (digits()) {
      if (at(L':'))
        ++i;
      else
        i = start;  // not an index: read again as the width
    }
    if (at(L'-')) ++i;
    if (at(L'*'))
      ++i;
    else
      digits();
    if (at(L'.')) {
      ++i;
      if (at(L'*'))
        ++i;
      else if (!digits())
        return false;
    }
    if (i == text.size() || std::wstring_view(L"duxspefgnmDUXSPEFGNM").find(text[i]) == std::wstring_view::npos)
      return false;
    ++i;
  }
  return true;
}

// Whether the text has a "*" or an explicit index in a specifier. The
// "resourcestring" rule numbers such arguments its own way ("*" right after
// "%" and a "*" precision take no argument of their own, an implicit
// specifier after a lower explicit index continues after the highest), which
// Format does not follow; the cross-check with Format leaves those texts out.
bool HasStarOrIndex(std::wstring_view text) {
  for (std::size_t i = text.find(L'%'); i != std::wstring_view::npos; i = text.find(L'%', i)) {
    ++i;
    if (i < text.size() && text[i] == L'%') {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && text[j] != L'%' && std::wstring_view(L"duxspefgnmDUXSPEFGNM").find(text[j]) == std::wstring_view::npos) {
      if (text[j] == L'*' || text[j] == L':') return true;
      ++j;
    }
    i = j;
  }
  return false;
}

// Whether Format takes the text with one argument of each kind the table
// names (integers where it names none); up to six arguments.
bool FormatTakesTable(std::wstring_view text, const TFormatSpecifierTable& table) {
  const auto arg = [&table](int index) -> FormatArg {
    switch (table.TypeClassAt(index)) {
      case TFormatTypeClass::FloatingPoint: return 1.5;
      case TFormatTypeClass::Pointer: return static_cast<const void*>(nullptr);
      case TFormatTypeClass::String: return L"s";
      default: return 1;
    }
  };
  try {
    switch (table.Size) {
      case 0: Format(text, {}); break;
      case 1: Format(text, {arg(0)}); break;
      case 2: Format(text, {arg(0), arg(1)}); break;
      case 3: Format(text, {arg(0), arg(1), arg(2)}); break;
      case 4: Format(text, {arg(0), arg(1), arg(2), arg(3)}); break;
      case 5: Format(text, {arg(0), arg(1), arg(2), arg(3), arg(4)}); break;
      case 6: Format(text, {arg(0), arg(1), arg(2), arg(3), arg(4), arg(5)}); break;
      default: break;
    }
  } catch (const EConvertError&) {
    return false;
  } catch (const ERangeError&) {
    // A width above the largest Format allows: not a question of arguments.
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TFuzzInput in(data, size);
  const std::wstring translation = in.ShortText();
  const std::wstring reference = in.RestText();

  for (const std::wstring* text : {&reference, &translation}) {
    const bool readable = CheckParse(*text);
    const std::optional<TFormatSpecifierTable> table = CheckTable(*text);
    if (!readable || !InFormatGrammar(*text)) continue;
    // The arguments the parser finds are those Format takes: a translation
    // that passes the rule must not fail when the message is shown.
    if (table && !HasStarOrIndex(*text)) FUZZ_CHECK(FormatTakesTable(*text, *table), *text);
    // The canonical form uses the same arguments, and is its own.
    const std::wstring canonical = CanonicalFormatString(*text);
    const std::optional<TFormatSpecifierTable> canonicalTable = CheckTable(canonical);
    FUZZ_CHECK(canonicalTable.has_value() == table.has_value(), *text, canonical);
    if (table) {
      FUZZ_CHECK(canonicalTable->Size == table->Size, *text, canonical);
      for (int index = 0; index < table->Size; ++index)
        FUZZ_CHECK(canonicalTable->TypeClassAt(index) == table->TypeClassAt(index), *text, canonical);
    }
    FUZZ_CHECK(CanonicalFormatString(canonical) == canonical, *text, canonical);
  }

  // The rule: IsValid is ForceIsValid without the error.
  const TTranType& rule = TResourceStringTranType::Instance();
  bool raised = false;
  try {
    rule.ForceIsValid(reference, translation);
  } catch (const EFormatSpecError&) {
    raised = true;
  }
  FUZZ_CHECK(rule.IsValid(reference, translation) == !raised, reference, translation);
  try {
    rule.IsSameCanonicalText(reference, translation);
  } catch (const EFormatSpecError&) {
  }
  return 0;
}
