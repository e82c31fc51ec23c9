// TextEncodingFuzz.cpp - text decoding of bytes and of files.
//
// Input: a byte that picks the code page the translation list reads the file
// in (0, 1200, 1201, 65001, or the unsupported 1252), then the bytes of the
// file as they are, in any encoding, with or without a byte-order mark. The
// ANSI code page is the tests' Windows-1252.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "FuzzSupport.h"
#include "core/Exceptions.h"
#include "core/StringList.h"
#include "core/TextEncoding.h"
#include "fakes/FakeAnsiCodePage.h"
#include "fakes/FakeFileSystem.h"
#include "platform/Ports.h"
#include "translation/TranslationStringList.h"

using namespace ostrevin;

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Text UTF-8 can hold: no surrogates, nothing beyond U+10FFFF.
bool IsValidText(std::wstring_view text) {
  for (wchar_t c : text) {
    const auto u = static_cast<std::uint32_t>(c);
    if ((u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF) return false;
  }
  return true;
}

TextEncoding EncodingOfMark(const Bytes& bytes) {
  const auto startsWith = [&bytes](std::initializer_list<std::uint8_t> mark) {
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
  };
  if (startsWith({0xEF, 0xBB, 0xBF})) return TextEncoding::Utf8;
  if (startsWith({0xFF, 0xFE})) return TextEncoding::Utf16LE;
  if (startsWith({0xFE, 0xFF})) return TextEncoding::Utf16BE;
  return TextEncoding::Ansi;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TFuzzInput in(data, size);
  const std::uint8_t selector = in.Byte();
  const Bytes bytes = in.RestBytes();
  FakeAnsiCodePage ansi;

  // Decoding by the byte-order mark, and each encoding decoded as asked.
  TextEncoding found = TextEncoding::None;
  const std::wstring text = DecodeText(bytes, ansi, &found);
  FUZZ_CHECK(found == EncodingOfMark(bytes));
  for (auto encoding : {TextEncoding::None, TextEncoding::Ansi, TextEncoding::Utf8, TextEncoding::Utf16LE,
                        TextEncoding::Utf16BE})
    DecodeTextAs(bytes, encoding, ansi);

  // UTF-8: the decoded text is valid and reads back; valid bytes come back
  // exactly.
  const std::string utf8(bytes.begin(), bytes.end());
  const std::wstring wide = Utf8ToWide(utf8);
  FUZZ_CHECK(IsValidText(wide), wide);
  const std::string encoded = WideToUtf8(wide);
  FUZZ_CHECK(Utf8ToWide(encoded) == wide, wide);
  if (wide.find(kReplacement) == std::wstring::npos) FUZZ_CHECK(encoded == utf8, wide);
  FUZZ_CHECK(FromUtf16(ToUtf16(wide)) == wide, wide);

  // What was decoded encodes and decodes back: UTF-16 keeps everything,
  // UTF-8 what it can hold.
  for (auto encoding : {TextEncoding::Utf16LE, TextEncoding::Utf16BE, TextEncoding::Utf8}) {
    if (encoding == TextEncoding::Utf8 && !IsValidText(text)) continue;
    FUZZ_CHECK(DecodeText(EncodeText(text, encoding, /*withBom=*/true, ansi), ansi) == text, text);
  }
  FUZZ_CHECK(FromUtf16(ToUtf16(text)) == text, text);

  // Files: the string list reads the file by its mark, and what it saves
  // reads back as the same lines in the same encoding.
  FakeFileSystem files;
  ScopedPort<FileSystem> installFiles(files);
  ScopedPort<AnsiCodePage> installAnsi(ansi);
  files.AddFile(L"C:\\Fuzz\\In.txt", bytes);
  TVemStringList list;
  list.LoadFromFile(L"C:\\Fuzz\\In.txt");
  FUZZ_CHECK(list.Encoding() == found);
  TVemStringList lines;
  lines.SetText(text);
  FUZZ_CHECK(list.Equals(lines), text);
  if (found != TextEncoding::Utf8 || IsValidText(text)) {
    list.SaveToFile(L"C:\\Fuzz\\Out.txt");
    TVemStringList back;
    back.LoadFromFile(L"C:\\Fuzz\\Out.txt");
    FUZZ_CHECK(back.Equals(list) && back.Encoding() == found, text);
  }

  // The translation list's file in a code page it is told.
  static constexpr unsigned kCodePages[] = {0, 1200, 1201, 65001, 1252};
  TVemTrxStringList translations;
  try {
    translations.LoadFromFile(L"C:\\Fuzz\\In.txt", kCodePages[selector % 5]);
  } catch (const EConvertError&) {
    FUZZ_CHECK(kCodePages[selector % 5] == 1252);
  }
  return 0;
}
