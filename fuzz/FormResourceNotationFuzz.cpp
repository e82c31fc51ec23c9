// FormResourceNotationFuzz.cpp - string values and string lists in
// form-resource notation, read and written back.
//
// Input (texts UTF-16 LE, see FuzzSupport.h): the indent (1 byte: that many
// spaces, up to 7), then the rest as notation to read and as text to write.
// Malformed notation raises EParserError and nothing else; writing never
// raises and always reads back.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/TextEncoding.h"
#include "translation/FormResourceNotation.h"
#include "translation/TranslationStringList.h"

using namespace ostrevin;

namespace {

void CheckTextRoundTrip(const std::wstring& text, const std::wstring& indent) {
  const std::wstring notation = TextToDfmString(text, indent);
  FUZZ_CHECK(DfmStringToText(notation) == text, text, notation);
}

void CheckListRoundTrip(const std::vector<std::wstring>& items, const std::wstring& indent) {
  const std::wstring notation = WriteDfmStringListValue(items, indent);
  FUZZ_CHECK(ReadDfmStringListValue(notation) == items, notation);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TFuzzInput in(data, size);
  const std::wstring indent(in.Byte() % 8, L' ');
  const std::wstring input = in.RestText();

  try {
    CheckTextRoundTrip(DfmStringToText(input), indent);
  } catch (const EParserError&) {
  }
  try {
    CheckListRoundTrip(ReadDfmStringListValue(input), indent);
  } catch (const EParserError&) {
  }
  TVemTrxStringList strings;
  try {
    strings.ReadStrings(input);
    TVemTrxStringList back;
    back.ReadStrings(strings.WriteStrings(indent));
    FUZZ_CHECK(back.Equals(strings), input);
  } catch (const EParserError&) {
    FUZZ_CHECK(strings.Count() == 0, input);  // a list it cannot read changes nothing
  }

  // Any text, as a value and as list items. (The doubled text is joined as
  // UTF-16, where a lone high surrogate at the end and a lone low one at the
  // start make a pair.)
  CheckTextRoundTrip(input, indent);
  CheckListRoundTrip({input}, indent);
  CheckListRoundTrip({input, L"", FromUtf16(ToUtf16(input) + ToUtf16(input))}, indent);
  return 0;
}
