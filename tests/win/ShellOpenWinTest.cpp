// ShellOpenWinTest.cpp - documents opened through Wine's shell, and no AppleScript on a Linux host.
#include "platform/WinApi_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Exceptions.h"
#include "forms/FolderBrowser_win.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "platform/Win32Platform.h"
#include "system/AppleScript.h"
#include "system/DataFolders.h"
#include "system/HostScripts.h"
#include "system/ShellOpen.h"
#include "system/WineDetection.h"
#include "system/WineHost.h"
#include "support/OpenedDocuments_win.h"

namespace ostrevin {
namespace {


class ShellOpenWin : public ::testing::Test {
 protected:
  // Setup initializes in this order and TearDown finalizes in the reverse order.
  void SetUp() override {
    InitializeWineDetection();
    InitializeWineHost();
    InitializeDataFolders();
    InitializeHostScripts();
  }
  void TearDown() override {
    FinalizeHostScripts();
    FinalizeDataFolders();
    FinalizeWineHost();
    FinalizeWineDetection();
  }

  Win32Platform platform;
  std::unique_ptr<Shell> shell = MakeWin32Shell();
  // The Win32 shell is made current for each test through this port.
  ScopedPort<Shell> shellPort{*shell};
};

TEST_F(ShellOpenWin, ATextFileOpensInItsEditor) {
  // The test needs Wine's shell and its editor, so it stops at once on any other host.
  ASSERT_TRUE(IsWine());
  // The name carries gtest's random seed, and the editor's window is found by this name.
  const std::wstring name =
      L"ostrevin-open-" + std::to_wstring(::testing::UnitTest::GetInstance()->random_seed()) + L".txt";
  const std::wstring file = GetAppTempFolder() + name;
  FileSystem& files = Current<FileSystem>();
  files.WriteAllBytes(file, {'h', 'e', 'l', 'l', 'o'});

  // The association object is kept for the whole test, across the open, the wait and the close.
  TextFileAssociation association;
  ShellOpenDocument(file);
  // A null result means no window showing the file's name turned up.
  const HWND editor = WaitForWindow(name);
  EXPECT_NE(editor, nullptr) << "no window shows the file";
  if (editor != nullptr) {
    // Closing the editor and waiting for its process to end leaves no editor running after the
    // test.
    EXPECT_TRUE(CloseAndWaitForProcess(editor)) << "the editor did not end when closed";
  }
  files.RemoveFile(file);
}

TEST_F(ShellOpenWin, AMissingFileRaisesFileNotFound) {
  const std::wstring file = GetAppTempFolder() + L"ostrevin-no-such-file.txt";
  ASSERT_FALSE(Current<FileSystem>().FileExists(file));
  try {
    ShellOpenDocument(file);
    FAIL() << "opened a missing file";
  } catch (const EShellOpenError& e) {
    // Code 2 is the file-not-found error. ExtraInfo holds the verb and the path, both quoted,
    // after two spaces.
    EXPECT_EQ(e.ErrorCode(), 2);
    EXPECT_EQ(e.Message(), L"The specified file was not found.");
    EXPECT_EQ(e.ExtraInfo(), L"  (\"open\", \"" + file + L"\")");
  }
}

TEST_F(ShellOpenWin, ADocumentWithoutAnApplicationRaisesCode31) {
  const std::wstring file = GetAppTempFolder() + L"ostrevin-unknown.ostrevin-none";
  FileSystem& files = Current<FileSystem>();
  // The file exists but its extension has no application, so the error differs from the
  // missing-file case.
  files.WriteAllBytes(file, {'x'});
  try {
    ShellOpenDocument(file);
    ADD_FAILURE() << "opened a document of no type";
  } catch (const EShellOpenError& e) {
    // The code and message for a missing association.
    EXPECT_EQ(e.ErrorCode(), 31);
    EXPECT_EQ(e.Message(), L"There is no application associated with the given file name extension.");
  }
  files.RemoveFile(file);
}

TEST_F(ShellOpenWin, ALinuxHostIsNoMacAndRunsNoAppleScript) {
  EXPECT_FALSE(IsMacHost());
  try {
    // RunAppleScript must raise on this host and must leave no script file behind, as the check
    // below shows.
    RunAppleScript(L"Probe", L"beep");
    FAIL() << "ran an AppleScript";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), L"Internal Error: AppleScript can only run on Mac OS X.");
  }
  EXPECT_FALSE(Current<FileSystem>().FileExists(GetAppTempFolder() + L"Probe.applescript"));
  // A Z: path from the Linux host is not treated as a Finder file.
  EXPECT_FALSE(Mac_IsFinderFile(L"Z:\\tmp\\a.txt"));
}

}  // namespace
}  // namespace ostrevin
