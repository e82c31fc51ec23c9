// FileVersionTest.cpp - the version resources of files.
#include "system/FileVersion.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "fakes/FakePlatform.h"
#include "fakes/VersionBlockBuilder.h"
#include "core/TextEncoding.h"
#include "core/Exceptions.h"

namespace ostrevin {

void PrintTo(const TVersion& v, std::ostream* os) {
  *os << v.FMajor << '.' << v.FMinor << '.' << v.FRelease << '.' << v.FBuild;
}

namespace {

constexpr const wchar_t* kTool = L"C:\\Tools\\tool.exe";

class VemLXVerUtilsTest : public ::testing::Test {
 protected:
  // Starting and finalizing per test clears the cached application version between tests.
  void SetUp() override { InitializeVemLXVerUtils(); }
  void TearDown() override { FinalizeVemLXVerUtils(); }

  // The file must exist as well as have a resource. Calling this again replaces the resource for
  // the same path, which the table-driven test relies on.
  void AddTool(const VersionBlockBuilder& builder) {
    platform.Files.AddFile(kTool);
    platform.Modules.SetVersionResource(kTool, builder.Build());
  }

  FakePlatform platform;
};

TEST_F(VemLXVerUtilsTest, ReadsVersionTranslationAndStrings) {
  AddTool(VersionBlockBuilder()
              .FileVersion(MakeVersion(1, 2, 3, 4))
              .ProductVersion(MakeVersion(9, 9, 9, 9))
              .String(L"ProductName", L"Ostrevin")
              .String(L"Comments", std::wstring(L"first\0second", 12)));
  const TFileVersionInfo info(kTool);
  EXPECT_EQ(GetFileVersion(kTool), MakeVersion(1, 2, 3, 4));
  // The default translation packs language 0x0409 in the low word and code page 0x04B0 in the high
  // word.
  EXPECT_EQ(info.FirstTranslation(), 0x04B00409u);
  // The high half of the product version holds major 9 in its upper word and minor 9 in its lower
  // word.
  EXPECT_EQ(info.FixedInfo().FProductVersionMS, 0x00090009u);
  EXPECT_EQ(GetVersionInfoString(info, L"ProductName", 0, 0), L"Ostrevin");
  // The string key ignores case when the translation is given explicitly.
  EXPECT_EQ(GetVersionInfoString(info, L"productname", 0x0409, 0x04B0), L"Ostrevin");
  // The embedded NUL ends the value, so only "first" comes back.
  EXPECT_EQ(GetVersionInfoString(info, L"Comments", 0, 0), L"first");
  EXPECT_EQ(GetVersionInfoString(info, L"CompanyName", 0, 0), L"");
  EXPECT_EQ(GetVersionInfoString(info, L"ProductName", 0x0407, 0x04E4), L"");
}

// The block is read from the module once and kept, however many queries follow.
TEST_F(VemLXVerUtilsTest, BlockIsReadOnceAndKeptByTheInfo) {
  AddTool(VersionBlockBuilder().String(L"ProductName", L"Ostrevin"));
  const TFileVersionInfo info(kTool);
  info.FixedInfo();
  info.FirstTranslation();
  GetVersionInfoString(info, L"ProductName", 0, 0);
  EXPECT_EQ(platform.Modules.VersionReads(), 1);
  EXPECT_FALSE(info.VersionBlock().empty());
}

// A zero language or code page takes both from the first translation, so the
// code page given is dropped.
TEST_F(VemLXVerUtilsTest, ZeroLanguageOrCodePageUsesTheFirstTranslation) {
  AddTool(VersionBlockBuilder()
              .Translations({{0x0407, 0x04E4}, {0x0409, 0x04B0}})
              .StringTable(L"040704e4")
              .String(L"ProductName", L"Ostrevin DE"));
  const TFileVersionInfo info(kTool);
  EXPECT_EQ(GetVersionInfoString(info, L"ProductName", 0, 0x04B0), L"Ostrevin DE");
  EXPECT_EQ(GetVersionInfoString(info, L"ProductName", 0x0409, 0), L"Ostrevin DE");
  // 0x0409/0x04B0 is listed as the second translation but has no string table, so the lookup finds
  // nothing.
  EXPECT_EQ(GetVersionInfoString(info, L"ProductName", 0x0409, 0x04B0), L"");
  EXPECT_EQ(GetVersionInfoString(info, L"ProductName", 0x0407, 0x04E4), L"Ostrevin DE");
}

// No StringFileInfo still leaves a version and the default translation. No fixed info gives a null
// version but strings still work. An empty translation list gives 0, and no strings are found even
// though the table exists.
TEST_F(VemLXVerUtilsTest, PartsMissingFromTheBlockGiveNullAndEmpty) {
  struct Case {
    const char* FWhat;
    VersionBlockBuilder FBuilder;
    TVersion FVersion;
    std::uint32_t FTranslation;
    std::wstring FProductName;
  };
  const Case cases[] = {
      {"no StringFileInfo", VersionBlockBuilder().FileVersion(MakeVersion(1, 2, 3, 4)), MakeVersion(1, 2, 3, 4),
       0x04B00409u, L""},
      {"no fixed info", VersionBlockBuilder().WithoutFixedInfo().String(L"ProductName", L"Ostrevin"), TVersion{},
       0x04B00409u, L"Ostrevin"},
      {"no translation", VersionBlockBuilder().Translations({}).String(L"ProductName", L"Ostrevin"), TVersion{},
       0u, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.FWhat);
    AddTool(c.FBuilder);
    const TFileVersionInfo info(kTool);
    EXPECT_EQ(GetFileVersion(kTool), c.FVersion);
    EXPECT_EQ(info.FirstTranslation(), c.FTranslation);
    EXPECT_EQ(GetVersionInfoString(info, L"ProductName", 0, 0), c.FProductName);
  }
}

// Fixed info with a bad signature is treated as absent: all fields zero and a null version.
TEST_F(VemLXVerUtilsTest, FixedInfoWithABadSignatureCountsAsNone) {
  std::vector<std::uint8_t> block = VersionBlockBuilder().FileVersion(MakeVersion(1, 2, 3, 4)).Build();
  block[40] ^= 0xFF;  // first byte of the fixed info's signature
  platform.Files.AddFile(kTool);
  platform.Modules.SetVersionResource(kTool, block);
  EXPECT_EQ(TFileVersionInfo(kTool).FixedInfo(), TVsFixedFileInfo{});
  EXPECT_EQ(GetFileVersion(kTool), TVersion{});
}

// An existing file with no version resource gives a null version, translation 0 and empty strings,
// and raises nothing.
TEST_F(VemLXVerUtilsTest, FileWithoutVersionResource) {
  platform.Files.AddFile(kTool);
  const TFileVersionInfo info(kTool);
  EXPECT_EQ(GetFileVersion(kTool), TVersion{});
  EXPECT_EQ(info.FirstTranslation(), 0u);
  EXPECT_EQ(GetVersionInfoString(info, L"ProductName", 0, 0), L"");
}

// File existence is checked before the resource is read, so the registered block is never read.
// VersionBlock and GetFileVersion raise; GetVersionInfoString returns an empty string instead.
TEST_F(VemLXVerUtilsTest, MissingFileRaisesExceptForStrings) {
  const std::wstring missing = L"C:\\Tools\\missing.exe";
  platform.Modules.SetVersionResource(missing, VersionBlockBuilder().String(L"ProductName", L"Ghost").Build());
  const TFileVersionInfo info(missing);
  try {
    info.VersionBlock();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), L"Internal Error: File does not exist: " + missing);
  }
  EXPECT_THROW(GetFileVersion(missing), Exception);
  EXPECT_EQ(GetVersionInfoString(info, L"ProductName", 0, 0), L"");
  EXPECT_EQ(platform.Modules.VersionReads(), 0);
}

// The first non-null application version is kept, so a changed resource is not seen. Only Finalize
// followed by Initialize makes it read again.
TEST_F(VemLXVerUtilsTest, AppVersionIsReadOnceAndForgottenByFinalize) {
  const std::wstring exe = platform.Modules.ExecutableFileName();
  platform.Files.AddFile(exe);
  platform.Modules.SetVersionResource(exe, VersionBlockBuilder().FileVersion(MakeVersion(1, 2, 3, 4)).Build());
  EXPECT_EQ(GetAppVersion(), MakeVersion(1, 2, 3, 4));
  platform.Modules.SetVersionResource(exe, VersionBlockBuilder().FileVersion(MakeVersion(2, 0, 0, 0)).Build());
  EXPECT_EQ(GetAppVersion(), MakeVersion(1, 2, 3, 4));
  EXPECT_EQ(platform.Modules.VersionReads(), 1);

  FinalizeVemLXVerUtils();
  InitializeVemLXVerUtils();
  EXPECT_EQ(GetAppVersion(), MakeVersion(2, 0, 0, 0));
}

TEST_F(VemLXVerUtilsTest, NullAppVersionIsComputedAgain) {
  const std::wstring exe = platform.Modules.ExecutableFileName();
  platform.Files.AddFile(exe);
  EXPECT_EQ(GetAppVersion(), TVersion{});
  platform.Modules.SetVersionResource(exe, VersionBlockBuilder().FileVersion(MakeVersion(0, 0, 0, 7)).Build());
  EXPECT_EQ(GetAppVersion(), MakeVersion(0, 0, 0, 7));
  EXPECT_EQ(GetAppVersion(), MakeVersion(0, 0, 0, 7));
  EXPECT_EQ(platform.Modules.VersionReads(), 2);
}

}  // namespace
}  // namespace ostrevin
