// StringListFileTest.cpp - TVemStringList's files: byte-order marks, encodings, file errors.
#include "core/StringList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "fakes/FakePlatform.h"
#include "support/RaisedMessage.h"

namespace ostrevin {
namespace {

using ::testing::ElementsAre;

// The items are copied in order into a vector, so the gmock matchers can compare them.
std::vector<std::wstring> Items(const TVemStringList& list) {
  return std::vector<std::wstring>(list.begin(), list.end());
}

// --- Files ------------------------------------------------------------------

class VemStringListFileTest : public ::testing::Test {
 protected:
  FakePlatform platform;  // ANSI code page Windows-1252
};

TEST_F(VemStringListFileTest, SaveOfANeverLoadedListWritesUtf16LittleEndianWithMark) {
  // A list that was never loaded has encoding None. Saving it writes the FF FE mark and UTF-16
  // little-endian text, with CR LF after every line including the last.
  TVemStringList list{L"a", L"\u00E9"};
  list.SaveToFile(L"C:\\out.txt");
  EXPECT_EQ(platform.Files.ReadAllBytes(L"C:\\out.txt"),
            (Bytes{0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0, 0xE9, 0, '\r', 0, '\n', 0}));
  // The default encoding used for the save is not stored in the list.
  EXPECT_EQ(list.Encoding(), TextEncoding::None);
}

TEST_F(VemStringListFileTest, SaveOfAnEmptyListWritesTheMarkOnly) {
  TVemStringList().SaveToFile(L"C:\\empty.txt");
  // An empty list writes the mark and no line break at all.
  EXPECT_EQ(platform.Files.ReadAllBytes(L"C:\\empty.txt"), (Bytes{0xFF, 0xFE}));
}

TEST_F(VemStringListFileTest, LoadsUtf8WithMarkAndSavesItBackTheSame) {
  // After the EF BB BF mark, the four-byte sequence decodes to one character beyond the 16-bit
  // range. Saving with the remembered Utf8 encoding reproduces the input bytes exactly.
  const Bytes bytes{0xEF, 0xBB, 0xBF, 'a', '\r', '\n', 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80, '\r', '\n'};
  platform.Files.AddFile(L"C:\\in\\utf8.txt", bytes);
  TVemStringList list;
  list.LoadFromFile(L"C:\\in\\utf8.txt");
  EXPECT_EQ(list.Encoding(), TextEncoding::Utf8);
  EXPECT_THAT(Items(list), ElementsAre(L"a", L"\u00E9\U0001F600"));
  list.SaveToFile(L"C:\\in\\back.txt");
  EXPECT_EQ(platform.Files.ReadAllBytes(L"C:\\in\\back.txt"), bytes);
}

TEST_F(VemStringListFileTest, LoadsUtf16LittleEndian) {
  // The input uses a lone LF and has no final break, and 3D D8 00 DE is a surrogate pair.
  const Bytes bytes{0xFF, 0xFE, 'x', 0, '\n', 0, 0x16, 0x04, 0x3D, 0xD8, 0x00, 0xDE};
  platform.Files.AddFile(L"C:\\le.txt", bytes);
  TVemStringList list;
  list.LoadFromFile(L"C:\\le.txt");
  EXPECT_EQ(list.Encoding(), TextEncoding::Utf16LE);
  EXPECT_THAT(Items(list), ElementsAre(L"x", L"\u0416\U0001F600"));
  // On saving, each line gets CR LF, including a new break after the last line, so the output is
  // longer than the input.
  list.SaveToFile(L"C:\\le2.txt");
  EXPECT_EQ(platform.Files.ReadAllBytes(L"C:\\le2.txt"),
            (Bytes{0xFF, 0xFE, 'x', 0, '\r', 0, '\n', 0, 0x16, 0x04, 0x3D, 0xD8, 0x00, 0xDE, '\r', 0, '\n', 0}));
}

TEST_F(VemStringListFileTest, LoadsUtf16BigEndianAndSavesItBack) {
  // The FE FF mark selects big-endian, and the bytes round-trip because the remembered encoding is
  // used on save.
  const Bytes bytes{0xFE, 0xFF, 0, 'x', 0, '\r', 0, '\n', 0x04, 0x16, 0, '\r', 0, '\n'};
  platform.Files.AddFile(L"C:\\be.txt", bytes);
  TVemStringList list;
  list.LoadFromFile(L"C:\\be.txt");
  EXPECT_EQ(list.Encoding(), TextEncoding::Utf16BE);
  EXPECT_THAT(Items(list), ElementsAre(L"x", L"\u0416"));
  list.SaveToFile(L"C:\\be2.txt");
  EXPECT_EQ(platform.Files.ReadAllBytes(L"C:\\be2.txt"), bytes);
}

TEST_F(VemStringListFileTest, LoadsAnsiWithoutMarkAndSavesItBackAsAnsi) {
  // With no mark, the bytes are decoded in the ANSI code page, and the list remembers Ansi for
  // saving them back.
  const Bytes bytes{'C', 'a', 'f', 0xE9, '\r', '\n', 0x80, '\r', '\n'};
  platform.Files.AddFile(L"C:\\ansi.txt", bytes);
  TVemStringList list;
  list.LoadFromFile(L"C:\\ansi.txt");
  EXPECT_EQ(list.Encoding(), TextEncoding::Ansi);
  EXPECT_THAT(Items(list), ElementsAre(L"Caf\u00E9", L"\u20AC"));
  list.SaveToFile(L"C:\\ansi2.txt");
  EXPECT_EQ(platform.Files.ReadAllBytes(L"C:\\ansi2.txt"), bytes);
}

TEST_F(VemStringListFileTest, LoadReplacesTheItemsAndSplitsLikeText) {
  platform.Files.AddFile(L"C:\\mixed.txt", Bytes{'a', '\r', 'b', '\n', 'c'});
  TVemStringList list{L"old"};
  // Loading replaces the old items. A lone CR and a lone LF each end a line, and the unfinished
  // "c" is kept.
  list.LoadFromFile(L"C:\\mixed.txt");
  EXPECT_THAT(Items(list), ElementsAre(L"a", L"b", L"c"));
}

TEST_F(VemStringListFileTest, LoadOfAnEmptyFile) {
  platform.Files.AddFile(L"C:\\empty.txt", Bytes{});
  TVemStringList list{L"old"};
  list.LoadFromFile(L"C:\\empty.txt");
  EXPECT_EQ(list.Count(), 0);
  // An empty file has no mark, so it counts as Ansi, and the old items are gone.
  EXPECT_EQ(list.Encoding(), TextEncoding::Ansi);
}

TEST_F(VemStringListFileTest, SaveWithAnExplicitEncoding) {
  TVemStringList list{L"\u00E9"};
  // The encoding argument applies to that one save only. Each encoding writes its own mark, and
  // Ansi writes none.
  list.SaveToFile(L"C:\\u8.txt", TextEncoding::Utf8);
  EXPECT_EQ(platform.Files.ReadAllBytes(L"C:\\u8.txt"), (Bytes{0xEF, 0xBB, 0xBF, 0xC3, 0xA9, '\r', '\n'}));
  list.SaveToFile(L"C:\\be.txt", TextEncoding::Utf16BE);
  EXPECT_EQ(platform.Files.ReadAllBytes(L"C:\\be.txt"), (Bytes{0xFE, 0xFF, 0, 0xE9, 0, '\r', 0, '\n'}));
  list.SaveToFile(L"C:\\ansi.txt", TextEncoding::Ansi);
  EXPECT_EQ(platform.Files.ReadAllBytes(L"C:\\ansi.txt"), (Bytes{0xE9, '\r', '\n'}));
  // The explicit encoding is not remembered.
  EXPECT_EQ(list.Encoding(), TextEncoding::None);
  // None as the argument falls back to UTF-16 little-endian with its mark.
  list.SaveToFile(L"C:\\default.txt", TextEncoding::None);
  EXPECT_EQ(platform.Files.ReadAllBytes(L"C:\\default.txt"), (Bytes{0xFF, 0xFE, 0xE9, 0, '\r', 0, '\n', 0}));
}

TEST_F(VemStringListFileTest, SaveUsesAnEncodingSetExplicitlyAndTheLineBreak) {
  TVemStringList list{L"a", L"b"};
  // An encoding set explicitly is used by a save without an argument, and the line break set here
  // follows every line, the last one included.
  list.SetEncoding(TextEncoding::Utf8);
  list.SetLineBreak(L"\n");
  list.SaveToFile(L"C:\\lf.txt");
  EXPECT_EQ(platform.Files.ReadAllBytes(L"C:\\lf.txt"), (Bytes{0xEF, 0xBB, 0xBF, 'a', '\n', 'b', '\n'}));
}

TEST_F(VemStringListFileTest, FileErrorsAreThePlatforms) {
  TVemStringList list{L"keep"};
  // A failed load leaves both the items and the encoding untouched.
  EXPECT_THROW(list.LoadFromFile(L"C:\\missing.txt"), EFOpenError);
  EXPECT_THAT(Items(list), ElementsAre(L"keep"));
  EXPECT_EQ(list.Encoding(), TextEncoding::None);
  // Saving into a missing folder raises EFCreateError.
  EXPECT_THROW(list.SaveToFile(L"C:\\no\\such\\folder.txt"), EFCreateError);
}

}  // namespace
}  // namespace ostrevin
