// BusyStateWinTest.cpp - flash windows, the hourglass and the system information on a real display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "system/BusyState.h"
#include "system/OfficeInstall.h"
#include "system/RegistryValues.h"
#include "platform/Win32Adapters.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "platform/SystemInfo.h"
#include "platform/Win32Adapters.h"
#include "platform/WinApi_win.h"
#include "platform/Win32Platform.h"

namespace ostrevin {
namespace {

// Runs the busy-state code on a real display. A flash message opens a tool window showing only its
// title bar, centred on the screen. Its width starts at a dpi-scaled 320 pixels and grows with its
// text, and freeing it gives activation back to the window that had it. StartWait and StopWait
// nest, so the hourglass stays until the last StopWait, and a flash message counts as a busy state
// too. The fixture installs the windowed busy hooks before each test and removes them after. Two
// further groups check the native system information and the Office table, which reads Outlook's
// InstallRoot from the 32-bit and 64-bit registry views.
class BusyStateWin : public ::testing::Test {
 protected:
  void SetUp() override { InstallWindowedBusyHooks(); }
  void TearDown() override { RemoveWindowedBusyHooks(); }

  // Flash windows are found by their window class and by their caption, which is the message text.
  static HWND FindFlashWindow(const wchar_t* caption) { return FindWindowW(kFlashWindowClassName, caption); }

  // What sizes are scaled to: the dpi that OSTREVIN_DPI forces (the run
  // win_busy_tests_144dpi forces 150 %), else the screen's.
  static int ExpectedDpi() {
    // The variable holds a dpi number: 144 is 96 × 1.5.
    if (const wchar_t* forced = _wgetenv(L"OSTREVIN_DPI")) return _wtoi(forced);
    const HDC screen = GetDC(nullptr);
    // LOGPIXELSY of a screen device context; the context is released before returning.
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
  }

  Win32Platform platform;
};

TEST_F(BusyStateWin, FlashWindowShowsOnlyItsTitleBarCentredOnTheScreen) {
  // The returned owner keeps the window alive; resetting it destroys the window.
  auto flash = FlashMessage(L"Connecting to Outlook...");
  const HWND window = FindFlashWindow(L"Connecting to Outlook...");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));

  RECT client{}, frame{};
  GetClientRect(window, &client);
  GetWindowRect(window, &frame);
  // A client area 0 pixels high means only the title bar shows.
  EXPECT_EQ(client.bottom - client.top, 0);
  // The frame is at least one small caption tall, and under three, which leaves room for the
  // borders only.
  EXPECT_GE(frame.bottom - frame.top, GetSystemMetrics(SM_CYSMCAPTION));
  EXPECT_LT(frame.bottom - frame.top, 3 * GetSystemMetrics(SM_CYSMCAPTION));

  const LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_EQ(style & WS_SYSMENU, 0) << "no border icons";
  // A tool window draws the small caption measured by SM_CYSMCAPTION.
  EXPECT_NE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);

  // Within one pixel, because halving the sums rounds down.
  EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

  flash.reset();
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(BusyStateWin, FlashWindowStartsAt320PixelsScaledToTheDpi) {
  auto flash = FlashMessage(L"OK");
  const HWND window = FindFlashWindow(L"OK");
  ASSERT_NE(window, nullptr);
  RECT client{};
  GetClientRect(window, &client);
  // At 96 dpi this is 320 pixels; at a forced 144 dpi, MulDiv(320, 144, 96) gives 480.
  EXPECT_EQ(client.right - client.left, MulDiv(320, ExpectedDpi(), 96));
}

TEST_F(BusyStateWin, WidthGrowsWithTheText) {
  auto flash = FlashMessage(L"Short");
  const HWND window = FindFlashWindow(L"Short");
  ASSERT_NE(window, nullptr);
  RECT before{};
  GetWindowRect(window, &before);

  const std::wstring longText =
      L"Detecting web proxy settings for every connection of this machine, which may take a while...";
  // Updating renames the same window rather than opening another, as the lookup by the new caption
  // shows.
  UpdateFlashMessage(*flash, longText);
  EXPECT_EQ(GetFlashMessage(*flash), longText);
  EXPECT_EQ(FindFlashWindow(longText.c_str()), window);
  RECT after{};
  GetWindowRect(window, &after);
  EXPECT_GT(after.right - after.left, before.right - before.left);
  // Wide enough for the whole text in the title bar's font, frame and margins besides.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  // The title bar of a tool window draws its text in lfSmCaptionFont, so the text is measured in
  // that font.
  const HFONT font = CreateFontIndirectW(&metrics.lfSmCaptionFont);
  const HDC dc = GetDC(window);
  const HGDIOBJ previous = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, longText.data(), static_cast<int>(longText.size()), &extent);
  // The old object goes back before the context is released and the font deleted, because a font
  // selected into a context must not be deleted.
  SelectObject(dc, previous);
  ReleaseDC(window, dc);
  DeleteObject(font);
  // The width must exceed the text's extent plus both dialog frames.
  EXPECT_GT(after.right - after.left, extent.cx + 2 * GetSystemMetrics(SM_CXDLGFRAME));
  // The window grows to the right only: its left edge and its height stay the same.
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

TEST_F(BusyStateWin, FreeingTheActiveFlashWindowActivatesThePreviousWindow) {
  // A visible popup that holds activation before the flash window opens, so the test can see
  // activation come back to it.
  const HWND previous = CreateWindowExW(0, L"STATIC", L"previous", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100,
                                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(previous, nullptr);
  SetActiveWindow(previous);
  ASSERT_EQ(GetActiveWindow(), previous);

  auto flash = FlashMessage(L"Logging on...");
  const HWND window = FindFlashWindow(L"Logging on...");
  // The flash window takes activation when it opens.
  ASSERT_EQ(GetActiveWindow(), window);
  flash.reset();
  EXPECT_EQ(GetActiveWindow(), previous);
  DestroyWindow(previous);
}

TEST_F(BusyStateWin, HourglassIsSetAndRestored) {
  const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  StartWait();
  EXPECT_EQ(GetCursor(), wait);
  // Besides the real cursor, the UserInterface port reports the hourglass as its screen cursor.
  EXPECT_EQ(Current<UserInterface>().ScreenCursor(), crHourGlass);
  // Nested: the inner StopWait leaves the hourglass, and only the outer one restores the cursor.
  StartWait();
  StopWait();
  EXPECT_EQ(GetCursor(), wait);
  StopWait();
  EXPECT_NE(GetCursor(), wait);
  EXPECT_EQ(Current<UserInterface>().ScreenCursor(), crDefault);

  auto flash = FlashMessage(L"Connecting to Outlook...");  // a flash message is a busy state too
  EXPECT_EQ(GetCursor(), wait);
  flash.reset();
  EXPECT_NE(GetCursor(), wait);
}

TEST_F(BusyStateWin, TestProgramIsAConsoleProgram) {
  // The test runner is a console program, and the tests run on its main thread.
  EXPECT_TRUE(Current<UserInterface>().IsConsoleProgram());
  EXPECT_TRUE(Current<UserInterface>().IsMainThread());
}

TEST(SystemInfoWin, NativeArchitectureOfWineX64IsAMD64) {
  const std::unique_ptr<SystemInfo> system = MakeWin32SystemInfo();
  const std::optional<TSystemInfo> native = system->NativeSystemInfo();
  // The native information is optional; the checks below need it to be present.
  ASSERT_TRUE(native.has_value());
  EXPECT_EQ(native->FProcessorArchitecture, ProcessorArchitecture::AMD64);
  EXPECT_GE(native->FPageSize, 4096u);
  EXPECT_GE(native->FNumberOfProcessors, 1u);
  // This program is 64-bit: it sees the machine as it is.
  EXPECT_EQ(system->OrdinarySystemInfo().FProcessorArchitecture, ProcessorArchitecture::AMD64);
}

// The Office table against Wine's registry views and files.
class OfficeInstallWin : public ::testing::Test {
 protected:
  // Key path under LocalMachine, written and deleted in both registry views.
  static constexpr const wchar_t* kKey = L"\\Software\\Microsoft\\Office\\16.0\\Outlook";

  void SetUp() override {
    // Leftovers from an earlier run are removed first, so each test starts with no Outlook key in
    // either view.
    Cleanup();
    const std::wstring temp = _wgetenv(L"TEMP") != nullptr ? _wgetenv(L"TEMP") : L"C:\\windows\\temp";
    folder = temp + L"\\OstrevinOfficeTest\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    // Writes OUTLOOK.EXE into the folder, so the registered path leads to an existing file.
    Current<FileSystem>().WriteAllBytes(folder + L"OUTLOOK.EXE", {'M', 'Z'});
    // Drops any table built earlier, so the test's own InitializeOfficeInstall calls decide what
    // is read.
    FinalizeOfficeInstall();
  }
  void TearDown() override {
    Cleanup();
    DeleteFileW((folder + L"OUTLOOK.EXE").c_str());
    RemoveDirectoryW(folder.c_str());
    FinalizeOfficeInstall();
  }
  static void Cleanup() {
    TRegistry reg;
    reg.SetRootKey(RegistryRoot::LocalMachine);
    // The same path is deleted once through each view, since the two views hold separate keys.
    for (std::uint32_t view : {RegAccess::Wow64_32Key, RegAccess::Wow64_64Key}) {
      reg.SetAccess(RegAccess::AllAccess | view);
      reg.DeleteKey(kKey);
    }
  }
  void Register(std::uint32_t view) {
    TVemRegistryLX reg;
    reg.SetRootKey(RegistryRoot::LocalMachine);
    reg.SetAccess(RegAccess::AllAccess | view);
    // Opens InstallRoot in the chosen view, creating it when absent, and stores the test folder as
    // Path.
    reg.GotoKey(std::wstring(kKey) + L"\\InstallRoot", true);
    reg.WriteString(L"Path", folder);
  }

  Win32Platform platform;
  std::unique_ptr<SystemInfo> system = MakeWin32SystemInfo();
  // Makes system the current SystemInfo. It is declared after system, so it is built after it and
  // destroyed before it.
  ScopedPort<SystemInfo> systemPort{*system};
  std::wstring folder;
};

TEST_F(OfficeInstallWin, BuildFollowsTheRegistryView) {
  // With no key in either view, Outlook has an empty version name.
  InitializeOfficeInstall();
  EXPECT_TRUE(IsWin64());
  EXPECT_EQ(GetOfficeAppInfo(TOfficeApp::Outlook).FVersionName, L"");

  Register(RegAccess::Wow64_32Key);
  // Each call reads the registry again without a finalize in between, as the changed result shows.
  InitializeOfficeInstall();
  EXPECT_EQ(GetOfficeAppInfo(TOfficeApp::Outlook).FVersionName, L"16.0");
  EXPECT_EQ(GetOfficeAppInfo(TOfficeApp::Outlook).FExePath, folder + L"OUTLOOK.EXE");
  // Only the 32-bit view holds the key, while this program is 64-bit, so the two differ in
  // bitness.
  EXPECT_TRUE(IsOutlookBitnessDifferentFromProgram());

  Register(RegAccess::Wow64_64Key);
  InitializeOfficeInstall();
  // With both views registered, the 64-bit entry is the one reported, marked "[x64]".
  EXPECT_EQ(GetOfficeAppInfo(TOfficeApp::Outlook).FVersionName, L"16.0 [x64]");
  EXPECT_TRUE(IsOutlook64Bit());
  EXPECT_FALSE(IsOutlookBitnessDifferentFromProgram());
}

}  // namespace
}  // namespace ostrevin
