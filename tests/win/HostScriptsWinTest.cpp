// HostScriptsWinTest.cpp - host shell scripts and data folders under Wine, against the real /bin/sh.
#include "system/HostScripts.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "platform/Win32Platform.h"
#include "system/DataFolders.h"
#include "core/Version.h"
#include "system/Processes.h"
#include "system/WineDetection.h"
#include "system/WineHost.h"

namespace ostrevin {
namespace {

class HostScriptsWin : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeWineDetection();
    InitializeHostScripts();
    InitializeWineHost();
    InitializeDataFolders();
  }
  void TearDown() override {
    FinalizeDataFolders();
    FinalizeWineHost();
    FinalizeHostScripts();
    FinalizeWineDetection();
  }

  Win32Platform platform;
};

TEST_F(HostScriptsWin, AScriptsOutputComesBackLineByLineAndItsFilesGo) {
  ASSERT_TRUE(IsWine());
  EXPECT_EQ(Wine_RunShellScript(L"ThreeLines", L"echo one\necho 'two  words'\necho three 1>&2"),
            L"one\r\ntwo  words\r\nthree");
  FileSystem& files = Current<FileSystem>();
  for (const wchar_t* ending : {L".sh", L".run.sh", L".out", L".done"})
    EXPECT_FALSE(files.FileExists(GetAppTempFolder() + L"ThreeLines" + ending)) << ending;
}

TEST_F(HostScriptsWin, AScriptThatDoesNotEndGivesTheNamedErrorAfterItsTimeOut) {
  try {
    Wine_RunShellScript(L"Sleeper", L"sleep 20", /*timeoutSeconds=*/2);
    FAIL() << "no time-out";
  } catch (const EVemGeneralError& e) {
    EXPECT_EQ(e.Message(), L"Host script \"Sleeper\" did not finish within 2 seconds.");
  }
}

TEST_F(HostScriptsWin, PathsOfThePrefixAndTheHostTranslate) {
  // The home folder is a host folder on drive Z, and the data folder stays in
  // the prefix on a host that is not a Mac.
  EXPECT_EQ(Wine_GetHomePath().rfind(L"Z:\\", 0), 0u) << Wine_GetHomePath();
  const std::wstring data = GetLocalAppDataFolder();
  EXPECT_EQ(data.rfind(L"C:\\", 0), 0u) << data;
  EXPECT_EQ(data.find(L"Library"), std::wstring::npos) << data;
  // A file in the prefix resolves to its real host path, which the host
  // shell finds.
  const std::wstring file = GetAppTempFolder() + L"probe.txt";
  Current<FileSystem>().WriteAllBytes(file, {'o', 'k'});
  const std::wstring native = Wine_ConvertDosPathToNative(file);
  EXPECT_EQ(native.front(), L'/') << native;
  EXPECT_EQ(Wine_RunShellScript(L"CatProbe", L"cat '" + native + L"'"), L"ok");
  Current<FileSystem>().RemoveFile(file);
}

TEST_F(HostScriptsWin, ThisLinuxHostIsNoMacAndWineNamesItsOwnVersion) {
  EXPECT_FALSE(IsMacHost());
  EXPECT_EQ(GetMacVersion(), L"n/a");
  // Nothing of the program in the host's home folder.
  EXPECT_FALSE(Current<FileSystem>().FolderExists(Wine_GetHomePath() + L"\\Library"));

  const std::wstring version = GetWineVersion();
  EXPECT_GE(StrToVersion(version).FMajor, 1) << version;
  // Not the Windows version that Wine's cmd names in its banner.
  EXPECT_NE(version, VersionFromBanner(RunAndCapture(L"cmd.exe /c ver", L""))) << version;
}

}  // namespace
}  // namespace ostrevin
