// ModulesWinTest.cpp - modules, version resources and Wine detection under Wine.
#include <gtest/gtest.h>

#include "system/Paths.h"
#include "core/TextCompare.h"
#include "core/TextEncoding.h"
#include "core/TextUtils.h"
#include "system/FileVersion.h"
#include "system/WineDetection.h"
#include "platform/Environment.h"
#include "platform/Modules.h"
#include "platform/Ports.h"
#include "platform/Win32Platform.h"
#include "support/HostPath.h"

namespace ostrevin {
namespace {

class ModulesWin : public ::testing::Test {
 protected:
  void SetUp() override {
    // TearDown finalizes the two in reverse order.
    InitializeVemLXVerUtils();
    InitializeWineDetection();
  }
  void TearDown() override {
    FinalizeWineDetection();
    FinalizeVemLXVerUtils();
  }

  Win32Platform platform;
};

TEST_F(ModulesWin, RunningProgramReadsItsOwnVersionResource) {
  const std::wstring exe = GetAppExeName();
  // PrintToString makes the wide path readable in the failure message.
  EXPECT_TRUE(EndsText(exe, L"\\win_platform_tests.exe")) << testing::PrintToString(exe);
  EXPECT_EQ(GetAppVersion(), MakeVersion(1, 2, 3, 4));
  EXPECT_EQ(VersionToStr(GetAppVersion(), 2), L"1.2 r3");

  const TFileVersionInfo info(exe);
  // The low word 0x0407 is the language and the high word 0x04E4 the code page, the pair the
  // Comments lookup passes.
  EXPECT_EQ(info.FirstTranslation(), 0x04E40407u);  // German, code page 1252
  EXPECT_EQ(GetVersionInfoString(info, L"ProductName", 0, 0), L"Ostrevin Tests");
  EXPECT_EQ(GetVersionInfoString(info, L"Comments", 0x0407, 0x04E4), L"Gr\u00FC\u00DFe");
  EXPECT_EQ(GetVersionInfoString(info, L"Missing", 0, 0), L"");
}

TEST_F(ModulesWin, ProgramCarriesItsVersionAndProductName) {
  const std::wstring program = HostPath(OSTREVIN_EXE_PATH);
  // The expected parts come from OSTREVIN_VERSION_* values defined at build time.
  EXPECT_EQ(GetFileVersion(program), MakeVersion(OSTREVIN_VERSION_MAJOR, OSTREVIN_VERSION_MINOR,
                                                 OSTREVIN_VERSION_PATCH, OSTREVIN_VERSION_TWEAK));
  EXPECT_EQ(GetVersionInfoString(TFileVersionInfo(program), L"ProductName", 0, 0), L"Ostrevin");
}

TEST_F(ModulesWin, Kernel32NamesWineAsItsProduct) {
  // Gives the path of a loaded module by its name, and the empty string for one that is not
  // loaded.
  const std::wstring kernel = Current<Modules>().DataModuleFileName(L"kernel32");
  ASSERT_FALSE(kernel.empty());
  EXPECT_TRUE(EndsText(kernel, L"\\kernel32.dll")) << testing::PrintToString(kernel);
  EXPECT_FALSE(IsNullVersion(GetFileVersion(kernel)));
  // SameText ignores case.
  EXPECT_TRUE(SameText(GetVersionInfoString(TFileVersionInfo(kernel), L"ProductName", 0, 0), L"Wine"));
  EXPECT_TRUE(IsWine());
  EXPECT_EQ(Current<Modules>().DataModuleFileName(L"no-such-module-here"), L"");
}

TEST_F(ModulesWin, FileWithoutVersionResourceHasTheNullVersion) {
  const std::wstring exe = GetAppExeName();
  // The folder has no trailing backslash, so the names below add one.
  const std::wstring folder = exe.substr(0, exe.rfind(L'\\'));
  // The test's own CTest file is a plain text file beside it.
  const std::wstring plain = folder + L"\\CTestTestfile.cmake";
  EXPECT_TRUE(IsNullVersion(GetFileVersion(plain)));
  EXPECT_EQ(GetVersionInfoString(TFileVersionInfo(plain), L"ProductName", 0, 0), L"");
  // A missing file gives the empty string rather than an exception.
  EXPECT_EQ(GetVersionInfoString(TFileVersionInfo(folder + L"\\missing.exe"), L"ProductName", 0, 0), L"");
}

TEST_F(ModulesWin, EnvironmentVariables) {
  const auto path = Current<Environment>().Variable(L"PATH");
  ASSERT_TRUE(path.has_value());
  EXPECT_FALSE(path->empty());
  // An unset variable gives no value.
  EXPECT_FALSE(Current<Environment>().Variable(L"OSTREVIN_SURELY_NOT_SET").has_value());
}

}  // namespace
}  // namespace ostrevin
