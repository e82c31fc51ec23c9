// FormResourceConvertersTest.cpp - the registry of form-resource property kinds and
// the string and shortcut converters.
#include "translation/FormResourceConverters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeKeyboardLayout.h"
#include "platform/Ports.h"
#include "translation/FormResourceNotation.h"
#include "support/RaisedMessage.h"

namespace ostrevin {
namespace {

using ::testing::ElementsAre;

// Fixture that initializes the property-kind registry before each test and finalizes it after. The
// fake keyboard layout stays installed as the KeyboardLayout port for the whole test, because the
// shortcut converters name keys through it.
class VemTrxDfmUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override { InitializeVemTrxDfmUtils(); }
  void TearDown() override { FinalizeVemTrxDfmUtils(); }

  FakeKeyboardLayout layout;
  // Declared after layout, so it is constructed after the fake it installs and destroyed before
  // it.
  ScopedPort<KeyboardLayout> install{layout};
};

TEST_F(VemTrxDfmUtilsTest, RegistersTheFourPathsWithTheirConverters) {
  const TVemStringList& kinds = DfmPropertyKinds();
  EXPECT_THAT(std::vector<std::wstring>(kinds.begin(), kinds.end()),
              ElementsAre(L"Caption", L"Hint", L"ShortCut", L"Title.Caption"));
  // Lookup ignores letter case, so all three spellings find the string kind. That kind reads
  // #13#10 codes into CR LF and writes a quote as #39.
  for (const wchar_t* path : {L"Caption", L"title.caption", L"HINT"}) {
    const TDfmPropertyKind* kind = FindDfmPropertyKind(path);
    ASSERT_NE(kind, nullptr) << path;
    EXPECT_EQ(kind->DfmValueToText(L"'Save'#13#10'all'"), L"Save\r\nall") << path;
    EXPECT_EQ(kind->TextToDfmValue(L"It's"), L"'It'#39's'") << path;
  }
  const TDfmPropertyKind* shortCut = FindDfmPropertyKind(L"shortcut");
  ASSERT_NE(shortCut, nullptr);
  // 16467 is 0x4053, the Ctrl modifier 0x4000 plus key 0x53, which the shortcut text tests name
  // "Ctrl+S".
  EXPECT_EQ(shortCut->DfmValueToText(L"16467"), L"Ctrl+S");
  EXPECT_EQ(shortCut->TextToDfmValue(L"Ctrl+S"), L"16467");
  EXPECT_EQ(FindDfmPropertyKind(L"Font.Name"), nullptr);
}

TEST_F(VemTrxDfmUtilsTest, APathRegisteredAgainKeepsItsFirstConverters) {
  const TDfmPropertyKind shortCutKind{ShortCutDfmValueToText, ShortCutTextToDfmValue};
  // Registering a known path again, even in other letter case, neither adds a fifth kind nor
  // replaces the string converters.
  RegisterDfmPropertyKind(L"caption", shortCutKind);
  EXPECT_EQ(DfmPropertyKinds().Count(), 4);
  EXPECT_EQ(FindDfmPropertyKind(L"Caption")->DfmValueToText, &StringDfmValueToText);

  // A new path takes the converters it is given, so F5 is written as 116 (0x74).
  RegisterDfmPropertyKind(L"Items.Caption", shortCutKind);
  EXPECT_EQ(FindDfmPropertyKind(L"items.caption")->TextToDfmValue(L"F5"), L"116");

  // Starting again gives the four paths alone.
  InitializeVemTrxDfmUtils();
  EXPECT_EQ(DfmPropertyKinds().Count(), 4);

  // TearDown finalizes again after this point, so a second finalization must not fail.
  FinalizeVemTrxDfmUtils();
  EXPECT_EQ(RaisedMessage<EVemInternalError>([] { DfmPropertyKinds(); }),
            L"Internal Error: DfmPropertyKinds not assigned.");
  EXPECT_THROW(RegisterDfmPropertyKind(L"Hint", shortCutKind), EVemInternalError);
}

TEST_F(VemTrxDfmUtilsTest, StringConvertersWriteLinesOf64Characters) {
  const std::wstring text = std::wstring(64, L'a') + L"bcdefg";
  // Text longer than 64 characters starts with a line break and is split into quoted lines joined
  // by " +".
  EXPECT_EQ(StringTextToDfmValue(text), L"\r\n'" + std::wstring(64, L'a') + L"' +\r\n'bcdefg'");
  EXPECT_EQ(StringDfmValueToText(StringTextToDfmValue(text)), text);
  EXPECT_EQ(StringTextToDfmValue(L""), L"''");
  // Text without quotes or codes is not notation.
  EXPECT_THROW(StringDfmValueToText(L"Save"), EParserError);
}

TEST_F(VemTrxDfmUtilsTest, ShortCutConvertersCheckTheNumber) {
  // Spaces around the number and a leading plus sign are accepted. Zero, negative zero and 65535
  // are in range but give no text.
  const struct {
    std::wstring Value, Text;
  } values[] = {
      {L"16467", L"Ctrl+S"}, {L" 116 ", L"F5"}, {L"+46", L"Del"}, {L"0", L""}, {L"-0", L""}, {L"65535", L""},
  };
  for (const auto& v : values) EXPECT_EQ(ShortCutDfmValueToText(v.Value), v.Text) << v.Value;

  // Out-of-range numbers, including ones too large for any integer, raise ERangeError rather than
  // a conversion error.
  for (const wchar_t* value : {L"65536", L"-1", L"99999999999999999999"})
    EXPECT_EQ(RaisedMessage<ERangeError>([&] { ShortCutDfmValueToText(value); }), L"Range check error") << value;
  // Empty text, a lone sign, trailing letters and a hex prefix all raise EConvertError quoting the
  // value.
  for (const wchar_t* value : {L"abc", L"", L"12a", L"-", L"0x10"})
    EXPECT_EQ(RaisedMessage<EConvertError>([&] { ShortCutDfmValueToText(value); }),
              L"'" + std::wstring(value) + L"' is not a valid integer value")
        << value;

  // 57390 is 0xE02E: Shift, Ctrl and Alt (0xE000) plus Del (0x2E).
  EXPECT_EQ(ShortCutTextToDfmValue(L"Shift+Ctrl+Alt+Del"), L"57390");
  // Text that is not a shortcut is written as 0 rather than raising.
  EXPECT_EQ(ShortCutTextToDfmValue(L"nonsense"), L"0");
}

}  // namespace
}  // namespace ostrevin
