// TextEncodingTest.cpp - UTF-8, UTF-16 and ANSI conversions with byte-order marks.
#include "core/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/FakeAnsiCodePage.h"

namespace ostrevin {
namespace {

// U+1F600 GRINNING FACE: a surrogate pair on Windows, one wchar_t natively.
const std::wstring kGrin = L"\U0001F600";
// U+FFFD, which every decoder in these tests is expected to produce for input it cannot map.
const wchar_t kReplacementChar = static_cast<wchar_t>(0xFFFD);

// Builds a std::string from raw byte values, so bytes at or above 0x80 can be written in a brace
// list without narrowing from a signed char.
std::string Chars(std::initializer_list<unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }

// Each TEST_F gets a fresh code-page fake, which is passed to every EncodeText and DecodeText call
// and is only consulted on the Ansi path.
class TextEncodingTest : public ::testing::Test {
 protected:
  // The expected Ansi bytes rely on this mapping, for example 0x80 to and from U+20AC and 0xE9 to
  // and from U+00E9.
  FakeAnsiCodePage ansi;  // Windows-1252
};

// --- UTF-8 -----------------------------------------------------------------

TEST(Utf8Test, EncodesOneToFourBytes) {
  EXPECT_EQ(WideToUtf8(L""), "");
  EXPECT_EQ(WideToUtf8(L"Az"), "Az");
  // Worked example: U+00E9 is binary 000 1110 1001, which splits into 110 00011 and 10 101001,
  // giving C3 A9.
  EXPECT_EQ(WideToUtf8(L"\u00E9"), Chars({0xC3, 0xA9}));
  EXPECT_EQ(WideToUtf8(L"\u0416"), Chars({0xD0, 0x96}));  // Cyrillic Zhe
  EXPECT_EQ(WideToUtf8(L"\u20AC"), Chars({0xE2, 0x82, 0xAC}));
  // Four bytes show that WideToUtf8 joins a 16-bit surrogate pair into one code point rather than
  // encoding each half on its own.
  EXPECT_EQ(WideToUtf8(kGrin), Chars({0xF0, 0x9F, 0x98, 0x80}));
}

TEST(Utf8Test, DecodesOneToFourBytes) {
  EXPECT_EQ(Utf8ToWide(""), L"");
  EXPECT_EQ(Utf8ToWide("Az"), L"Az");
  EXPECT_EQ(Utf8ToWide(Chars({0xC3, 0xA9, 0xD0, 0x96, 0xE2, 0x82, 0xAC})), L"\u00E9\u0416\u20AC");
  EXPECT_EQ(Utf8ToWide(Chars({0xF0, 0x9F, 0x98, 0x80})), kGrin);
}

TEST(Utf8Test, NonBmpCharacterRoundTrips) {
  const std::wstring text = L"a" + kGrin + L"b";
  // The count is a, high surrogate, low surrogate and b where wchar_t is 16 bits, and a, the code
  // point and b where it is 32 bits.
  EXPECT_EQ(text.size(), sizeof(wchar_t) == 2 ? 4u : 3u);
  EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
}

TEST(Utf8Test, EmbeddedNulIsKept) {
  // The length constructor is needed because the literal would otherwise stop at the NUL; the test
  // checks that both conversions go by length, not by terminator.
  const std::wstring text(L"a\0b", 3);
  EXPECT_EQ(WideToUtf8(text), std::string("a\0b", 3));
  EXPECT_EQ(Utf8ToWide(std::string("a\0b", 3)), text);
}

TEST(Utf8Test, InvalidBytesBecomeReplacementCharacters) {
  const std::wstring r(1, kReplacementChar);
  EXPECT_EQ(Utf8ToWide(Chars({0x80})), r);                      // stray continuation byte
  EXPECT_EQ(Utf8ToWide(Chars({'a', 0xFF, 'b'})), L"a" + r + L"b");
  // E2 82 is a valid start of a three-byte form, so the cut-short pair counts as one bad sequence.
  // In the overlong, surrogate and out-of-range cases below, the second byte is already outside
  // the range its lead allows, so each byte gets its own U+FFFD.
  EXPECT_EQ(Utf8ToWide(Chars({0xE2, 0x82})), r);                // cut short at the end: one
  EXPECT_EQ(Utf8ToWide(Chars({0xE2, 0x82, 'x'})), r + L"x");    // cut short inside
  EXPECT_EQ(Utf8ToWide(Chars({0xC0, 0xAF})), r + r);            // overlong form
  EXPECT_EQ(Utf8ToWide(Chars({0xE0, 0x80, 0xAF})), r + r + r);  // overlong three-byte form
  EXPECT_EQ(Utf8ToWide(Chars({0xED, 0xA0, 0x80})), r + r + r);  // encoded surrogate
  EXPECT_EQ(Utf8ToWide(Chars({0xF4, 0x90, 0x80, 0x80})), r + r + r + r);  // beyond U+10FFFF
  EXPECT_EQ(Utf8ToWide(Chars({0xF5})), r);
}

TEST(Utf8Test, UnpairedSurrogatesAreWrittenAsReplacementCharacters) {
  const std::string replacement = Chars({0xEF, 0xBF, 0xBD});
  // EF BF BD is U+FFFD in UTF-8; an unpaired surrogate is replaced on its own, and the character
  // after it is still written.
  EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), replacement);
  EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xDC00)) + L"a"), replacement + "a");
}

// --- UTF-16 code units -----------------------------------------------------

TEST(Utf16Test, NonBmpCharacterIsASurrogatePair) {
  // Worked pair: 0x1F600 - 0x10000 = 0xF600; 0xD800 + (0xF600 >> 10) = 0xD83D, and 0xDC00 +
  // (0xF600 & 0x3FF) = 0xDE00.
  EXPECT_EQ(ToUtf16(kGrin), (std::u16string{0xD83D, 0xDE00}));
  EXPECT_EQ(FromUtf16(std::u16string{0xD83D, 0xDE00}), kGrin);
  EXPECT_EQ(ToUtf16(L"A\u00E9"), u"A\u00E9");
  EXPECT_EQ(FromUtf16(u"A\u00E9"), L"A\u00E9");
}

// Unlike the UTF-8 path, UTF-16 conversion keeps unpaired surrogates unchanged, so the round trip
// is exact. A low surrogate before a high one forms no pair.
TEST(Utf16Test, LoneSurrogatesPassThrough) {
  const std::u16string units{u'a', 0xDC00, 0xD800};
  const std::wstring text = FromUtf16(units);
  // ASSERT stops the test here, so text[1] is never read from a string that is too short.
  ASSERT_EQ(text.size(), 3u);
  EXPECT_EQ(static_cast<unsigned>(text[1]), 0xDC00u);
  EXPECT_EQ(ToUtf16(text), units);
}

// --- EncodeText ------------------------------------------------------------

TEST_F(TextEncodingTest, EncodesWithAndWithoutByteOrderMark) {
  // Each mark is U+FEFF in the target form: FF FE for little-endian, FE FF for big-endian, EF BB
  // BF for UTF-8.
  EXPECT_EQ(EncodeText(L"A\u00E9", TextEncoding::Utf16LE, true, ansi), (Bytes{0xFF, 0xFE, 0x41, 0x00, 0xE9, 0x00}));
  EXPECT_EQ(EncodeText(L"A\u00E9", TextEncoding::Utf16LE, false, ansi), (Bytes{0x41, 0x00, 0xE9, 0x00}));
  EXPECT_EQ(EncodeText(L"A\u00E9", TextEncoding::Utf16BE, true, ansi), (Bytes{0xFE, 0xFF, 0x00, 0x41, 0x00, 0xE9}));
  EXPECT_EQ(EncodeText(L"A\u00E9", TextEncoding::Utf16BE, false, ansi), (Bytes{0x00, 0x41, 0x00, 0xE9}));
  EXPECT_EQ(EncodeText(L"A\u00E9", TextEncoding::Utf8, true, ansi), (Bytes{0xEF, 0xBB, 0xBF, 0x41, 0xC3, 0xA9}));
  EXPECT_EQ(EncodeText(L"A\u00E9", TextEncoding::Utf8, false, ansi), (Bytes{0x41, 0xC3, 0xA9}));
}

// None is written exactly as Utf16LE, mark included when asked.
TEST_F(TextEncodingTest, NoneWritesUtf16LittleEndian) {
  EXPECT_EQ(EncodeText(L"A", TextEncoding::None, true, ansi), (Bytes{0xFF, 0xFE, 0x41, 0x00}));
  EXPECT_EQ(EncodeText(L"A", TextEncoding::None, false, ansi), (Bytes{0x41, 0x00}));
}

// With the mark requested, empty text yields only the mark; without it, no bytes at all.
TEST_F(TextEncodingTest, EmptyTextIsJustTheMark) {
  EXPECT_EQ(EncodeText(L"", TextEncoding::Utf16LE, true, ansi), (Bytes{0xFF, 0xFE}));
  EXPECT_EQ(EncodeText(L"", TextEncoding::Utf8, false, ansi), Bytes{});
}

TEST_F(TextEncodingTest, AnsiUsesTheCodePageAndHasNoMark) {
  // Ansi writes no mark even when true is passed; each character goes through the fake code page,
  // so é becomes E9 and € becomes 80.
  EXPECT_EQ(EncodeText(L"A\u00E9\u20AC", TextEncoding::Ansi, true, ansi), (Bytes{0x41, 0xE9, 0x80}));
  // A character that Windows-1252 lacks becomes "?".
  EXPECT_EQ(EncodeText(L"\u0416", TextEncoding::Ansi, false, ansi), (Bytes{'?'}));
}

TEST_F(TextEncodingTest, NonBmpCharacterEncodesExactly) {
  EXPECT_EQ(EncodeText(kGrin, TextEncoding::Utf8, false, ansi), (Bytes{0xF0, 0x9F, 0x98, 0x80}));
  // Little-endian writes each surrogate unit low byte first, so D83D becomes 3D D8.
  EXPECT_EQ(EncodeText(kGrin, TextEncoding::Utf16LE, false, ansi), (Bytes{0x3D, 0xD8, 0x00, 0xDE}));
  EXPECT_EQ(EncodeText(kGrin, TextEncoding::Utf16BE, false, ansi), (Bytes{0xD8, 0x3D, 0xDE, 0x00}));
}

// --- DecodeText ------------------------------------------------------------

TEST_F(TextEncodingTest, DecodesByByteOrderMark) {
  // Each DecodeText call overwrites found with the form it detected.
  TextEncoding found = TextEncoding::None;
  // Detection goes by the leading mark, and the mark is not part of the returned text.
  EXPECT_EQ(DecodeText(Bytes{0xEF, 0xBB, 0xBF, 0x41, 0xC3, 0xA9}, ansi, &found), L"A\u00E9");
  EXPECT_EQ(found, TextEncoding::Utf8);
  EXPECT_EQ(DecodeText(Bytes{0xFF, 0xFE, 0x41, 0x00, 0xE9, 0x00}, ansi, &found), L"A\u00E9");
  EXPECT_EQ(found, TextEncoding::Utf16LE);
  EXPECT_EQ(DecodeText(Bytes{0xFE, 0xFF, 0x00, 0x41, 0x00, 0xE9}, ansi, &found), L"A\u00E9");
  EXPECT_EQ(found, TextEncoding::Utf16BE);
}

TEST_F(TextEncodingTest, WithoutMarkDecodesAsAnsi) {
  TextEncoding found = TextEncoding::None;
  // Without a mark the bytes fall back to the code page; there is no UTF-8 sniffing, so C3 A9
  // turns into two Latin-1 characters.
  EXPECT_EQ(DecodeText(Bytes{0x41, 0xE9, 0x80}, ansi, &found), L"A\u00E9\u20AC");
  EXPECT_EQ(found, TextEncoding::Ansi);
  // UTF-8 without a mark is read as ANSI too.
  EXPECT_EQ(DecodeText(Bytes{0xC3, 0xA9}, ansi, &found), L"\u00C3\u00A9");
  EXPECT_EQ(found, TextEncoding::Ansi);
}

TEST_F(TextEncodingTest, EmptyAndMarkOnly) {
  TextEncoding found = TextEncoding::None;
  EXPECT_EQ(DecodeText(Bytes{}, ansi, &found), L"");
  // Empty input has no mark, so it is reported as Ansi.
  EXPECT_EQ(found, TextEncoding::Ansi);
  EXPECT_EQ(DecodeText(Bytes{0xFF, 0xFE}, ansi, &found), L"");
  EXPECT_EQ(found, TextEncoding::Utf16LE);
  EXPECT_EQ(DecodeText(Bytes{0xEF, 0xBB, 0xBF}, ansi, &found), L"");
  EXPECT_EQ(found, TextEncoding::Utf8);
  // A partial UTF-8 mark is no mark.
  EXPECT_EQ(DecodeText(Bytes{0xEF, 0xBB}, ansi, &found), L"\u00EF\u00BB");
  EXPECT_EQ(found, TextEncoding::Ansi);
}

// The found argument may be left out.
TEST_F(TextEncodingTest, FoundIsOptional) { EXPECT_EQ(DecodeText(Bytes{0xFF, 0xFE, 0x41, 0x00}, ansi), L"A"); }

TEST_F(TextEncodingTest, OddUtf16ByteBecomesReplacementCharacter) {
  // After the mark, 41 00 gives A, and the single trailing byte cannot form a unit, so it becomes
  // one U+FFFD.
  EXPECT_EQ(DecodeText(Bytes{0xFF, 0xFE, 0x41, 0x00, 0x42}, ansi), std::wstring(L"A") + kReplacementChar);
  EXPECT_EQ(DecodeTextAs(Bytes{0x00}, TextEncoding::Utf16BE, ansi), std::wstring(1, kReplacementChar));
}

// DecodeTextAs skips detection. None decodes as UTF-16LE, matching EncodeText.
TEST_F(TextEncodingTest, DecodesAsTheGivenEncoding) {
  EXPECT_EQ(DecodeTextAs(Bytes{0x41, 0xC3, 0xA9}, TextEncoding::Utf8, ansi), L"A\u00E9");
  EXPECT_EQ(DecodeTextAs(Bytes{0x41, 0x00, 0xE9, 0x00}, TextEncoding::Utf16LE, ansi), L"A\u00E9");
  EXPECT_EQ(DecodeTextAs(Bytes{0x41, 0x00}, TextEncoding::None, ansi), L"A");
  EXPECT_EQ(DecodeTextAs(Bytes{0x00, 0x41, 0x00, 0xE9}, TextEncoding::Utf16BE, ansi), L"A\u00E9");
  EXPECT_EQ(DecodeTextAs(Bytes{0x41, 0x80}, TextEncoding::Ansi, ansi), L"A\u20AC");
  // A mark is not looked for: it stays in the text as U+FEFF.
  EXPECT_EQ(DecodeTextAs(Bytes{0xEF, 0xBB, 0xBF, 0x41}, TextEncoding::Utf8, ansi), L"\uFEFFA");
}

TEST_F(TextEncodingTest, NonBmpCharacterRoundTripsThroughEveryUnicodeEncoding) {
  const std::wstring text = L"x" + kGrin + L"\u00E9\r\n";
  // Each Unicode form must round-trip both with a mark, through detection, and without one,
  // through the explicit form; \r\n checks that line ends pass unchanged. Ansi is left out because
  // the code page cannot hold kGrin.
  for (TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
    TextEncoding found = TextEncoding::None;
    EXPECT_EQ(DecodeText(EncodeText(text, encoding, true, ansi), ansi, &found), text);
    EXPECT_EQ(found, encoding);
    EXPECT_EQ(DecodeTextAs(EncodeText(text, encoding, false, ansi), encoding, ansi), text);
  }
}

TEST_F(TextEncodingTest, AnsiRoundTripsItsCharacters) {
  // Every character here exists in Windows-1252, so the round trip is exact. Because no mark is
  // written, detection falls back to Ansi.
  const std::wstring text = L"Caf\u00E9 \u20AC\u0160\u017D";
  TextEncoding found = TextEncoding::None;
  EXPECT_EQ(DecodeText(EncodeText(text, TextEncoding::Ansi, true, ansi), ansi, &found), text);
  EXPECT_EQ(found, TextEncoding::Ansi);
}

}  // namespace
}  // namespace ostrevin
