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

namespace ostrevin {
namespace {

constexpr DWORD kWaitMilliseconds = 10000;

struct WindowSearch {
  std::wstring TitlePart;
  HWND Found = nullptr;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<WindowSearch*>(context);
  wchar_t title[512] = {};
  GetWindowTextW(window, title, 512);
  if (!IsWindowVisible(window) || std::wstring(title).find(search->TitlePart) == std::wstring::npos) return TRUE;
  search->Found = window;
  return FALSE;
}

// The visible top-level window whose title holds TitlePart, waited for
// up to ten seconds; null when none comes.
HWND WaitForWindow(const std::wstring& titlePart) {
  const DWORD start = GetTickCount();
  do {
    WindowSearch search{titlePart};
    EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    if (search.Found != nullptr) return search.Found;
    Sleep(100);
  } while (GetTickCount() - start < kWaitMilliseconds);
  return nullptr;
}

// Closes the window as its user would and waits for its process to end;
// a process that stays is ended. Whether it ended by itself.
bool CloseAndWaitForProcess(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, processId);
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (process == nullptr) return false;
  const bool ended = WaitForSingleObject(process, kWaitMilliseconds) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(process, 1);
  CloseHandle(process);
  return ended;
}

// Gives the extension ".txt" the class "txtfile" (Wine's notepad) for its
// lifetime, as Windows has it, unless the machine has an association already
// (Wine 8 registers the class, but not the extension).
class TextFileAssociation {
 public:
  TextFileAssociation() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L".txt", 0, KEY_READ, &key) == ERROR_SUCCESS) {
      RegCloseKey(key);
      return;
    }
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, L".txt", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
      return;
    static constexpr wchar_t kClass[] = L"txtfile";
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kClass), sizeof(kClass));
    RegCloseKey(key);
    FAdded = true;
  }
  ~TextFileAssociation() {
    if (FAdded) RegDeleteKeyW(HKEY_CLASSES_ROOT, L".txt");
  }
  TextFileAssociation(const TextFileAssociation&) = delete;
  TextFileAssociation& operator=(const TextFileAssociation&) = delete;

 private:
  bool FAdded = false;
};

class ShellOpenWin : public ::testing::Test {
 protected:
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
  ScopedPort<Shell> shellPort{*shell};
};

TEST_F(ShellOpenWin, ATextFileOpensInItsEditor) {
  ASSERT_TRUE(IsWine());
  const std::wstring name =
      L"ostrevin-open-" + std::to_wstring(::testing::UnitTest::GetInstance()->random_seed()) + L".txt";
  const std::wstring file = GetAppTempFolder() + name;
  FileSystem& files = Current<FileSystem>();
  files.WriteAllBytes(file, {'h', 'e', 'l', 'l', 'o'});

  TextFileAssociation association;
  ShellOpenDocument(file);
  const HWND editor = WaitForWindow(name);
  EXPECT_NE(editor, nullptr) << "no window shows the file";
  if (editor != nullptr) {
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
    EXPECT_EQ(e.ErrorCode(), 2);
    EXPECT_EQ(e.Message(), L"The specified file was not found.");
    EXPECT_EQ(e.ExtraInfo(), L"  (\"open\", \"" + file + L"\")");
  }
}

TEST_F(ShellOpenWin, ADocumentWithoutAnApplicationRaisesCode31) {
  const std::wstring file = GetAppTempFolder() + L"ostrevin-unknown.ostrevin-none";
  FileSystem& files = Current<FileSystem>();
  files.WriteAllBytes(file, {'x'});
  try {
    ShellOpenDocument(file);
    ADD_FAILURE() << "opened a document of no type";
  } catch (const EShellOpenError& e) {
    EXPECT_EQ(e.ErrorCode(), 31);
    EXPECT_EQ(e.Message(), L"There is no application associated with the given file name extension.");
  }
  files.RemoveFile(file);
}

TEST_F(ShellOpenWin, ALinuxHostIsNoMacAndRunsNoAppleScript) {
  EXPECT_FALSE(IsMacHost());
  try {
    RunAppleScript(L"Probe", L"beep");
    FAIL() << "ran an AppleScript";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), L"Internal Error: AppleScript can only run on Mac OS X.");
  }
  EXPECT_FALSE(Current<FileSystem>().FileExists(GetAppTempFolder() + L"Probe.applescript"));
  EXPECT_FALSE(Mac_IsFinderFile(L"Z:\\tmp\\a.txt"));
}

}  // namespace
}  // namespace ostrevin
