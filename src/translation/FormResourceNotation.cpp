// FormResourceNotation.cpp - string values in form-resource notation (part of VemTrxDfmUtils).
//
// Portable: the notation is read and written on UTF-16 code units, which
// the text is converted to and from at the two ends.
#include "translation/FormResourceNotation.h"

#include <cstddef>
#include <cstdint>

#include "core/Format.h"
#include "core/TextEncoding.h"

namespace ostrevin {

namespace {

constexpr std::size_t kLineLength = 64;

// Every control code counts as blank, CR and LF included, so line breaks between tokens are
// skipped.
bool IsBlank(char16_t c) { return c <= u' '; }
// Quotes, control codes and units above 127 fail this test and are written as #codes instead of
// inside quotes.
bool IsPrintable(char16_t c) { return c >= u' ' && c <= 127 && c != u'\''; }

int DigitValue(char16_t c, bool hex) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (hex && c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (hex && c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

class TDfmReader {
 public:
  explicit TDfmReader(std::wstring_view notation) : FText(ToUtf16(notation)) {}

  bool AtEnd() const { return FPos >= FText.size(); }
  char16_t Peek() const { return AtEnd() ? u'\0' : FText[FPos]; }
  bool AtString() const { return Peek() == u'\'' || Peek() == u'#'; }
  void Skip() { ++FPos; }

  void SkipBlanks() {
    while (!AtEnd() && IsBlank(FText[FPos])) {
      // FLine counts the LFs passed so that Fail can name the line.
      if (FText[FPos] == u'\n') ++FLine;
      ++FPos;
    }
  }

  // A string token, then "+" and a further token as often as they come.
  std::u16string ReadStringValue() {
    SkipBlanks();
    // Fail always throws, so nothing after a failed check runs.
    if (!AtString()) Fail(L"String expected");
    std::u16string value = ReadStringToken();
    for (;;) {
      SkipBlanks();
      if (Peek() != u'+') return value;
      Skip();
      SkipBlanks();
      if (!AtString()) Fail(L"String expected");
      value += ReadStringToken();
    }
  }

  [[noreturn]] void Fail(const wchar_t* what) const { throw EParserError(Format(L"%s on line %d", {what, FLine})); }

 private:
  // Quoted parts and character codes with nothing between them.
  std::u16string ReadStringToken() {
    // 'a'#13#10'b' reads as a, CR, LF, b. Inside quotes a doubled quote gives one: 'it''s' reads
    // as it's.
    std::u16string token;
    for (;;) {
      if (Peek() == u'\'') {
        Skip();
        for (;;) {
          // A quoted part may not reach the end of the text or cross a line break.
          if (AtEnd() || FText[FPos] == u'\r' || FText[FPos] == u'\n') Fail(L"Unterminated string");
          const char16_t c = FText[FPos++];
          if (c != u'\'') {
            token.push_back(c);
          } else if (Peek() == u'\'') {
            token.push_back(u'\'');
            Skip();
          } else {
            break;
          }
        }
      } else if (Peek() == u'#') {
        Skip();
        // "#$0D" reads hexadecimal digits, "#13" decimal ones; both give CR.
        const bool hex = Peek() == u'$';
        if (hex) Skip();
        std::uint32_t code = 0;
        int digits = 0;
        for (int d; !AtEnd() && (d = DigitValue(FText[FPos], hex)) >= 0; ++FPos, ++digits) {
          code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
          // Checked after each digit, so the code never exceeds one UTF-16 unit and cannot
          // overflow.
          if (code > 0xFFFF) Fail(L"Invalid string constant");
        }
        // A "#" or "#$" with no digits after it fails.
        if (digits == 0) Fail(L"Invalid string constant");
        token.push_back(static_cast<char16_t>(code));
      } else {
        return token;
      }
    }
  }

  std::u16string FText;
  std::size_t FPos = 0;
  int FLine = 1;
};

std::wstring WriteString(std::wstring_view text, std::wstring_view indent, bool breakLongText) {
  const std::u16string units = ToUtf16(text);
  const std::size_t length = units.size();
  // Empty text is written as an empty quoted part, because the loop would write nothing.
  if (length == 0) return L"''";
  std::wstring out;
  const auto newLine = [&] {
    out += L"\r\n";
    out += indent;
  };
  // Text longer than one line starts on a new indented line.
  if (breakLongText && length > kLineLength) newLine();
  std::size_t i = 0;
  std::size_t lineStart = 0;
  while (i < length) {
    if (IsPrintable(units[i])) {
      out += L'\'';
      do {
        out += static_cast<wchar_t>(units[i]);
        ++i;
      } while (i < length && IsPrintable(units[i]) && i - lineStart < kLineLength);
      out += L'\'';
    } else {
      out += L'#';
      // Each unit is written in decimal, e.g. CR LF becomes #13#10.
      out += std::to_wstring(static_cast<unsigned>(units[i]));
      ++i;
    }
    // With 100 printable units: the first run stops at i=64, " +" and a newline follow, lineStart
    // becomes 64, and the last 36 units form a second run. Each #code counts as one unit here, not
    // by its written width.
    if (i - lineStart >= kLineLength && i < length) {
      out += L" +";
      newLine();
      lineStart = i;
    }
  }
  return out;
}

}  // namespace

std::wstring DfmStringToText(std::wstring_view notation) {
  TDfmReader reader(notation);
  const std::u16string value = reader.ReadStringValue();
  reader.SkipBlanks();
  // Anything after the value raises an error, so "'a' 'b'" fails.
  if (!reader.AtEnd()) reader.Fail(L"Unexpected text");
  return FromUtf16(value);
}

std::wstring TextToDfmString(std::wstring_view text, std::wstring_view indent) {
  return WriteString(text, indent, /*breakLongText=*/true);
}

std::vector<std::wstring> ReadDfmStringListValue(std::wstring_view notation) {
  TDfmReader reader(notation);
  reader.SkipBlanks();
  if (reader.Peek() != u'(') reader.Fail(L"'(' expected");
  reader.Skip();
  std::vector<std::wstring> items;
  for (;;) {
    reader.SkipBlanks();
    // "()" gives an empty list. Items follow one another separated only by blanks.
    if (reader.Peek() == u')') break;
    if (reader.AtEnd()) reader.Fail(L"')' expected");
    if (!reader.AtString()) reader.Fail(L"String expected");
    items.push_back(FromUtf16(reader.ReadStringValue()));
  }
  // Steps past the ')' found above.
  reader.Skip();
  reader.SkipBlanks();
  if (!reader.AtEnd()) reader.Fail(L"Unexpected text");
  return items;
}

std::wstring WriteDfmStringListValue(const std::vector<std::wstring>& items, std::wstring_view indent) {
  // Items a and b give "(\r\n<indent>'a'\r\n<indent>'b')"; an empty list gives "()".
  std::wstring out = L"(";
  for (const std::wstring& item : items) {
    out += L"\r\n";
    out += indent;
    // The item starts on a line of its own already.
    out += WriteString(item, indent, /*breakLongText=*/false);
  }
  out += L")";
  return out;
}

}  // namespace ostrevin
