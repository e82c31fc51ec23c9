// ConnectionSettingsDialogsWinTest.cpp - the connection-problem and advanced internet settings dialogs under Wine.
//
// The dialogs are opened through the internet layer's hooks, as the program
// would; a second thread finds them, reads and photographs them and presses
// their buttons while the main thread waits in the dialogs' modal loop.
// Screenshots go to OSTREVIN_SCREENSHOT_DIR as <dialog>-<dpi>dpi.bmp.
#include "platform/WinApi_win.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Exceptions.h"
#include "core/TextEncoding.h"
#include "forms/ModalForm_win.h"
#include "forms/SystemColorRelay_win.h"
#include "internet/AdvancedSettingsDialog_win.h"
#include "internet/ConnectionProblemDialog_win.h"
#include "internet/ConnectionSettingsDialogs_win.h"
#include "internet/InternetPolicy.h"
#include "platform/Dpi_win.h"
#include "platform/Win32Platform.h"
#include "system/DataFolders.h"
#include "system/HostScripts.h"
#include "system/WineDetection.h"
#include "system/WineHost.h"
#include "support/HostPath.h"
#include "support/Screenshot_win.h"

namespace ostrevin {
namespace {

// The dialogs are opened only through ConnectionProblemHook and AdvancedSettingsHook. Meanwhile
// starts the helper thread, which writes what it sees into test locals captured by reference. The
// main thread reads those locals only after the hook returns and the helper is joined. After the
// helper's work, CloseDialogs posts WM_CLOSE, so an early return still ends the modal loop. The
// fixture initialises the Wine, data-folder, host-script, internet and form layers in one order
// and finalises them in the reverse order. It also shows a registered main form and keeps Internet
// Explorer's proxy values so they can be put back; kIEKey is that key's path under
// HKEY_CURRENT_USER.
constexpr const wchar_t* kIEKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

std::wstring TextOf(HWND window) {
  wchar_t text[1024] = {};
  // Texts longer than the 1024-character buffer are cut short.
  GetWindowTextW(window, text, 1024);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::vector<HWND> Descendants(HWND window) {
  std::vector<HWND> found;
  // EnumChildWindows visits all descendants, not only direct children. The callback appends each
  // one and returns TRUE so the walk goes on.
  EnumChildWindows(
      window,
      [](HWND child, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The descendant of that class and text; null when there is none.
HWND Child(HWND window, const wchar_t* windowClass, const std::wstring& text = {}) {
  for (HWND child : Descendants(window))
    if (lstrcmpiW(ClassOf(child).c_str(), windowClass) == 0 && (text.empty() || TextOf(child) == text)) return child;
  return nullptr;
}

// A visible top-level window of the class, waited for up to 20 s.
HWND WaitForWindow(const wchar_t* windowClass) {
  // Polls every 50 ms, up to 400 times. FindWindowW returns the first window of the class, which
  // must also be visible before it counts.
  for (int waited = 0; waited < 20000; waited += 50) {
    if (HWND window = FindWindowW(windowClass, nullptr); window != nullptr && IsWindowVisible(window)) {
      Sleep(300);  // painted
      return window;
    }
    Sleep(50);
  }
  return nullptr;
}

bool ShownOnScreen(HWND control) { return IsWindowVisible(control) != FALSE; }

// The size the text of a label, check box or button needs in its font, and
// whether its window gives it that: a label wraps at its width.
bool TextFits(HWND control) {
  const std::wstring text = TextOf(control);
  // An empty text needs no room and always fits.
  if (text.empty()) return true;
  const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
  const std::wstring windowClass = ClassOf(control);
  const bool label = lstrcmpiW(windowClass.c_str(), L"Static") == 0;
  // Icons, bitmaps and etched lines hold no text to measure.
  if (label && ((style & SS_TYPEMASK) == SS_ICON || (style & SS_TYPEMASK) == SS_BITMAP ||
                (style & SS_TYPEMASK) == SS_ETCHEDHORZ))
    return true;
  RECT client{};
  GetClientRect(control, &client);
  const HDC dc = GetDC(control);
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  // The width is fixed to the client width and the height starts at 0. With DT_WORDBREAK,
  // DT_CALCRECT grows the bottom by wrapped lines. So a label 26 pixels high whose text wraps to
  // three 13-pixel lines needs 39 and does not fit, while single-line buttons fail only by width.
  RECT needed{0, 0, client.right, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
            DT_CALCRECT | DT_NOPREFIX | (label ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  int extra = 0;
  if (!label) {
    const LONG_PTR type = style & BS_TYPEMASK;
    const bool checkBox = type == BS_AUTOCHECKBOX || type == BS_CHECKBOX;
    // A check box needs room for its box glyph plus a scaled 4 pixels; a push button needs a
    // scaled 8 pixels of margin.
    extra = checkBox ? GetSystemMetrics(SM_CXMENUCHECK) + ScaleForDpi(4) : ScaleForDpi(8);
  }
  return needed.right + extra <= client.right && needed.bottom <= client.bottom;
}

// The texts of the window's visible labels, check boxes and buttons that do
// not fit their controls.
std::vector<std::wstring> ClippedTexts(HWND window) {
  std::vector<std::wstring> clipped;
  for (HWND child : Descendants(window)) {
    const std::wstring windowClass = ClassOf(child);
    // Only labels and buttons are measured; edits, tabs and up-downs are skipped.
    if (lstrcmpiW(windowClass.c_str(), L"Static") != 0 && lstrcmpiW(windowClass.c_str(), L"Button") != 0) continue;
    // Hidden controls, such as those on another tab page, are not measured.
    if (ShownOnScreen(child) && !TextFits(child)) clipped.push_back(TextOf(child));
  }
  return clipped;
}

// Saves the window as <name>-<dpi>dpi.bmp in the screenshot folder.
bool SaveScreenshot(HWND window, const std::wstring& name) {
  // At 96 dpi the name "connection-problem" becomes "connection-problem-96dpi" in the host folder.
  return ostrevin::SaveScreenshot(window, HostPath(OSTREVIN_SCREENSHOT_DIR),
                                  name + L"-" + std::to_wstring(ScreenDpi()) + L"dpi");
}

// The tabs' captions of the window's page control.
std::vector<std::wstring> TabCaptions(HWND window) {
  std::vector<std::wstring> captions;
  // The first tab control among the descendants. With none, the messages go to a null window and
  // the result is empty.
  const HWND tabs = Child(window, WC_TABCONTROLW);
  const LRESULT count = SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0);
  for (LRESULT index = 0; index < count; ++index) {
    wchar_t text[128] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    // Captions are cut at 127 characters plus the terminator.
    item.cchTextMax = 128;
    SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    captions.push_back(text);
  }
  return captions;
}

// Clicks the tab as the user would.
void ClickTab(HWND window, int index) {
  const HWND tabs = Child(window, WC_TABCONTROLW);
  RECT item{};
  SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  // The centre of the tab's rectangle in the tab control's client coordinates. A down and up there
  // switch the page as the user's click would.
  const LPARAM point = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, point);
  SendMessageW(tabs, WM_LBUTTONUP, 0, point);
}

// The tooltip text the window shows over `control`.
std::wstring ToolTipOf(HWND window, HWND control) {
  // Walks all top-level tooltip windows and asks the first one owned by the dialog. The tool is
  // identified by the control's handle together with its parent.
  for (HWND tip = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); tip != nullptr;
       tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) {
    if (GetWindow(tip, GW_OWNER) != window) continue;
    wchar_t text[256] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
    return text;
  }
  // A marker text, so a missing tooltip shows up in the comparison rather than as an empty string.
  return L"(no tooltip)";
}

// SendMessageW from the helper thread waits until the dialog's thread, which sits in the modal
// loop, has handled the click.
void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

// Closes whatever the test left open, so a failing check cannot hang the
// main thread in a modal loop.
void CloseDialogs() {
  // Posting does not wait, so this cannot block even when the dialog's thread is busy.
  for (const wchar_t* windowClass : {kAdvancedFormClassName, kConnectionFormClassName})
    if (HWND window = FindWindowW(windowClass, nullptr)) PostMessageW(window, WM_CLOSE, 0, 0);
}

// A value of Internet Explorer's key as it was, put back (or deleted again)
// when the object goes: applying settings writes the proxy there.
class SavedIEValue {
 public:
  // Keeps the value's type and raw bytes; when reading fails, FData stays empty and the value is
  // deleted again later.
  explicit SavedIEValue(const wchar_t* name) : FName(name) {
    BYTE data[2048];
    DWORD bytes = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, kIEKey, name, RRF_RT_ANY | RRF_NOEXPAND, &FType, data, &bytes) ==
        ERROR_SUCCESS)
      FData.emplace(data, data + bytes);
  }
  ~SavedIEValue() {
    if (FData)
      RegSetKeyValueW(HKEY_CURRENT_USER, kIEKey, FName, FType, FData->data(), static_cast<DWORD>(FData->size()));
    else
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kIEKey, FName);
  }
  // A copy would write or delete the value a second time.
  SavedIEValue(const SavedIEValue&) = delete;
  SavedIEValue& operator=(const SavedIEValue&) = delete;

 private:
  const wchar_t* FName;
  DWORD FType = 0;
  std::optional<std::vector<BYTE>> FData;
};

class TMainWindow : public TForm {
 public:
  // Starts with the class name the fixture registers a design for, captioned "Connection dialogs".
  std::vector<std::wstring> ClassChain() const override { return {L"TConnectionDialogsMain", L"TForm"}; }
};

class ConnectionSettingsDialogsWin : public ::testing::Test {
 protected:
  void SetUp() override {
    // No proxy is found on this machine.
    SetEnvironmentVariableW(L"http_proxy", nullptr);
    InitializeWineDetection();
    InitializeWineHost();
    InitializeDataFolders();
    InitializeHostScripts();
    // The internet layer comes before the forms and the dialog hooks, and TearDown undoes each
    // step in the reverse order.
    InitializeVemLXSafeInternet();
    InitializeApplication();
    InitializeVemForms();
    InitializeVemLXForms();
    InstallConnectionSettingsDialogs();
    FormDesign design;
    design.ClassName = L"TConnectionDialogsMain";
    design.Caption.Literal = L"Connection dialogs";
    // The design must be registered before CreateForm. ProcessMessages lets the shown form handle
    // its pending messages before the test starts.
    RegisterFormDesign(design);
    FMain = CreateForm<TMainWindow>();
    Application().SetMainForm(FMain.get());
    FMain->Show();
    Application().ProcessMessages();
  }
  void TearDown() override {
    // The helper is joined before anything is freed, so it never touches a destroyed dialog. A
    // thread still joinable when destroyed would call std::terminate.
    if (FHelper.joinable()) FHelper.join();
    FMain.reset();
    UnregisterFormDesign(L"TConnectionDialogsMain");
    RemoveConnectionSettingsDialogs();
    FinalizeVemLXForms();
    FinalizeVemForms();
    FinalizeApplication();
    FinalizeVemLXSafeInternet();
    FinalizeHostScripts();
    FinalizeDataFolders();
    FinalizeWineHost();
    FinalizeWineDetection();
  }

  // Runs `act` on a thread of its own while the main thread shows a dialog.
  void Meanwhile(std::function<void()> act) {
    // The action is moved into the thread. CloseDialogs runs after it even when it returned early,
    // so the hook on the main thread always returns.
    FHelper = std::thread([act = std::move(act)] {
      act();
      CloseDialogs();
    });
  }

  // Members are destroyed after TearDown, so the proxy values are put back after every layer has
  // been finalised.
  SavedIEValue FProxyEnable{L"ProxyEnable"};
  SavedIEValue FProxyServer{L"ProxyServer"};
  std::unique_ptr<TMainWindow> FMain;
  std::thread FHelper;
  Win32Platform platform;
};

TEST_F(ConnectionSettingsDialogsWin, TheConnectionProblemDialogShowsItsTextsUnclippedAndTryAgainRetries) {
  std::wstring caption;
  bool headline = false, pictures = false, saved = false;
  // Starts non-empty, so the empty-list check fails when the helper never reached the dialog.
  std::vector<std::wstring> clipped{L"(not looked at)"};
  Meanwhile([&] {
    const HWND dialog = WaitForWindow(kConnectionFormClassName);
    if (dialog == nullptr) return;
    caption = TextOf(dialog);
    headline = Child(dialog, L"Static", L"A connection to the Internet is not available at this time.") != nullptr;
    int images = 0;
    for (HWND child : Descendants(dialog))
      if (lstrcmpiW(ClassOf(child).c_str(), L"Static") == 0 &&
          (SendMessageW(child, STM_GETIMAGE, IMAGE_ICON, 0) != 0 || SendMessageW(child, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0))
        ++images;
    // Counts labels that hold an icon or a bitmap; exactly three are expected.
    pictures = images == 3;
    clipped = ClippedTexts(dialog);
    saved = SaveScreenshot(dialog, L"connection-problem");
    Click(Child(dialog, L"Button", L"Try Again"));
  });
  // Try Again makes the hook return true.
  EXPECT_TRUE(ConnectionProblemHook());
  FHelper.join();
  EXPECT_EQ(caption, L"Connection to the Internet is Not Available");
  EXPECT_TRUE(headline);
  EXPECT_TRUE(pictures) << "the three pictures are not all loaded";
  EXPECT_EQ(clipped, std::vector<std::wstring>{});
  EXPECT_TRUE(saved);
  EXPECT_EQ(FindWindowW(kConnectionFormClassName, nullptr), nullptr);  // freed
  // The main form is enabled again after the modal dialog.
  EXPECT_TRUE(IsWindowEnabled(FMain->Handle()));
}

TEST_F(ConnectionSettingsDialogsWin, CancelOrClosingRaisesTheSilentAbort) {
  Meanwhile([] {
    if (HWND dialog = WaitForWindow(kConnectionFormClassName)) Click(Child(dialog, L"Button", L"Cancel"));
  });
  // Cancel makes the hook raise EAbort instead of returning false.
  EXPECT_THROW(ConnectionProblemHook(), EAbort);
  // Joined before the next Meanwhile, because assigning to a joinable std::thread calls
  // std::terminate.
  FHelper.join();

  Meanwhile([] {
    if (HWND dialog = WaitForWindow(kConnectionFormClassName)) PostMessageW(dialog, WM_CLOSE, 0, 0);
  });
  EXPECT_THROW(ConnectionProblemHook(), EAbort);
  FHelper.join();
  EXPECT_EQ(FindWindowW(kConnectionFormClassName, nullptr), nullptr);
}

TEST_F(ConnectionSettingsDialogsWin, OKInTheAdvancedSettingsClosesBothDialogsAndRetries) {
  // The restart message box waited for below appears under Wine, so the test needs Wine.
  ASSERT_TRUE(IsWine());
  std::wstring boxText, hint, restart;
  std::vector<std::wstring> tabs, proxyClipped{L"(not looked at)"}, detectionClipped{L"(not looked at)"};
  bool connectionPageShown = false, saved = false;
  Meanwhile([&] {
    const HWND problem = WaitForWindow(kConnectionFormClassName);
    if (problem == nullptr) return;
    // Posted, not sent: the click opens the advanced dialog modally, and a sent BM_CLICK would not
    // return until that dialog closed.
    PostMessageW(Child(problem, L"Button", L"Advanced Settings..."), BM_CLICK, 0, 0);
    const HWND dialog = WaitForWindow(kAdvancedFormClassName);
    if (dialog == nullptr) return;
    const HWND box = Child(dialog, L"Button", L"Autodetect Proxy Settings");
    boxText = TextOf(box);
    hint = ToolTipOf(dialog, box);
    tabs = TabCaptions(dialog);
    proxyClipped = ClippedTexts(dialog);
    saved = SaveScreenshot(dialog, L"advanced-settings-proxy");
    ClickTab(dialog, 1);
    // Gives the page switch time to show its controls before they are looked at.
    Sleep(300);
    // The connection page is up only when its check box shows and the proxy page's box is hidden.
    connectionPageShown = ShownOnScreen(Child(dialog, L"Button", L"Force preliminary connection attempts.")) &&
                          !ShownOnScreen(box);
    detectionClipped = ClippedTexts(dialog);
    saved = SaveScreenshot(dialog, L"advanced-settings-connection") && saved;
    // The delay's text is no number: it reads as the minimum.
    Click(Child(dialog, L"Button", L"Force preliminary connection attempts."));
    const std::vector<HWND> edits = [&] {
      std::vector<HWND> found;
      for (HWND child : Descendants(dialog))
        if (lstrcmpiW(ClassOf(child).c_str(), L"Edit") == 0) found.push_back(child);
      return found;
    }();
    for (HWND edit : edits)
      if (TextOf(edit) == L"100") SetWindowTextW(edit, L"soon");
    Click(Child(dialog, L"Button", L"OK"));
    // Under Wine the settings always ask for a restart.
    for (int waited = 0; waited < 20000; waited += 50) {
      // "#32770" is the standard dialog class, here the message box; the last non-empty label in
      // it is taken as its message.
      if (HWND box2 = FindWindowW(L"#32770", nullptr); box2 != nullptr && IsWindowVisible(box2)) {
        for (HWND child : Descendants(box2))
          if (lstrcmpiW(ClassOf(child).c_str(), L"Static") == 0 && !TextOf(child).empty()) restart = TextOf(child);
        PostMessageW(box2, WM_COMMAND, IDOK, 0);
        break;
      }
      Sleep(50);
    }
  });
  // OK in the advanced dialog closes both dialogs, and the hook returns true for a retry.
  const bool retry = ConnectionProblemHook();
  FHelper.join();
  EXPECT_TRUE(retry);
  EXPECT_EQ(boxText, L"Autodetect Proxy Settings");
  EXPECT_EQ(hint, L"Detected: <no proxy>");
  EXPECT_EQ(tabs, (std::vector<std::wstring>{L"Proxy Configuration", L"Connection Detection"}));
  EXPECT_TRUE(connectionPageShown);
  EXPECT_EQ(proxyClipped, std::vector<std::wstring>{});
  EXPECT_EQ(detectionClipped, std::vector<std::wstring>{});
  EXPECT_TRUE(saved);
  EXPECT_EQ(restart, L"You may need to restart this application for the proxy settings to fully take effect.");
  EXPECT_EQ(FindWindowW(kAdvancedFormClassName, nullptr), nullptr);
  EXPECT_EQ(FindWindowW(kConnectionFormClassName, nullptr), nullptr);
  const TAdvancedInternetSettings applied = GetAdvancedInternetSettings();
  EXPECT_TRUE(applied.AutoPrime_Enable);
  EXPECT_EQ(applied.AutoPrime_MaxTrialCount, 1);  // 0 showed as 1
  EXPECT_EQ(applied.AutoPrime_PostDelay, 100);    // "soon" read as the minimum
  EXPECT_TRUE(applied.Proxy_UseIE_AutoDetect);
}

TEST_F(ConnectionSettingsDialogsWin, TabsOneShowsTheProxyPageAndTheIEOptionGreysTheManualProxyAtOnce) {
  TAdvancedInternetSettings manual;
  manual.Proxy_UseIE_AutoDetect = false;
  manual.Proxy_Server = L"proxy.example.com:8080";
  // A manual proxy is stored first, so the dialog opens with the server filled in and
  // autodetection off.
  SetAdvancedInternetSettings(manual);
  std::vector<std::wstring> tabs;
  std::wstring server;
  bool enabledBefore = false, greyedAfter = false, connectionPageHidden = false;
  Meanwhile([&] {
    const HWND dialog = WaitForWindow(kAdvancedFormClassName);
    if (dialog == nullptr) return;
    tabs = TabCaptions(dialog);
    const HWND label = Child(dialog, L"Static", L"Proxy Server (DomainName:Port)");
    const HWND edit = Child(dialog, L"Edit", L"proxy.example.com:8080");
    server = TextOf(edit);
    enabledBefore = IsWindowEnabled(label) && IsWindowEnabled(edit);
    Click(Child(dialog, L"Button", L"Autodetect Proxy Settings"));
    // Read right after the synchronous click, so the controls must grey out at once.
    greyedAfter = !IsWindowEnabled(label) && !IsWindowEnabled(edit);
    const HWND priming = Child(dialog, L"Button", L"Force preliminary connection attempts.");
    // The connection page's check box exists but is not shown, since only the proxy tab is
    // offered.
    connectionPageHidden = priming != nullptr && !ShownOnScreen(priming);
    Click(Child(dialog, L"Button", L"Cancel"));
  });
  // Cancel makes this hook return false.
  EXPECT_FALSE(AdvancedSettingsHook(kAdvancedSettingsProxyTab));
  FHelper.join();
  EXPECT_EQ(tabs, std::vector<std::wstring>{L"Proxy Configuration"});
  EXPECT_EQ(server, L"proxy.example.com:8080");
  EXPECT_TRUE(enabledBefore);
  EXPECT_TRUE(greyedAfter);
  EXPECT_TRUE(connectionPageHidden);
  EXPECT_EQ(GetAdvancedInternetSettings(), manual);  // Cancel changes nothing
}

TEST_F(ConnectionSettingsDialogsWin, TabsTwoShowsTheConnectionPageWithPrimingValuesOnlyWhilePrimingIsOn) {
  std::vector<std::wstring> tabs;
  bool proxyPageHidden = false, disabledBefore = false, enabledAfter = false;
  std::vector<std::wstring> spinTexts;
  Meanwhile([&] {
    const HWND dialog = WaitForWindow(kAdvancedFormClassName);
    if (dialog == nullptr) return;
    tabs = TabCaptions(dialog);
    const HWND box = Child(dialog, L"Button", L"Autodetect Proxy Settings");
    proxyPageHidden = box != nullptr && !ShownOnScreen(box);
    const HWND maxLabel = Child(dialog, L"Static", L"Maximum attempts");
    HWND url = nullptr;
    for (HWND child : Descendants(dialog))
      if (lstrcmpiW(ClassOf(child).c_str(), L"Edit") == 0 && SendMessageW(child, EM_GETLIMITTEXT, 0, 0) == 240)
        url = child;
    std::vector<HWND> spins;
    for (HWND child : Descendants(dialog))
      if (lstrcmpiW(ClassOf(child).c_str(), UPDOWN_CLASSW) == 0) spins.push_back(child);
    // Each up-down's text is read from its buddy edit.
    for (HWND spin : spins) spinTexts.push_back(TextOf(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0))));
    auto allEnabled = [&](bool enabled) {
      bool all = (IsWindowEnabled(maxLabel) != FALSE) == enabled && (IsWindowEnabled(url) != FALSE) == enabled;
      for (HWND spin : spins) all = all && (IsWindowEnabled(spin) != FALSE) == enabled;
      // The check also requires exactly two up-downs.
      return all && spins.size() == 2;
    };
    disabledBefore = allEnabled(false);
    Click(Child(dialog, L"Button", L"Force preliminary connection attempts."));
    enabledAfter = allEnabled(true);
    PostMessageW(dialog, WM_CLOSE, 0, 0);
  });
  EXPECT_FALSE(AdvancedSettingsHook(kAdvancedSettingsConnectionTab));
  FHelper.join();
  EXPECT_EQ(tabs, std::vector<std::wstring>{L"Connection Detection"});
  EXPECT_TRUE(proxyPageHidden);
  EXPECT_EQ(spinTexts, (std::vector<std::wstring>{L"1", L"100"}));
  EXPECT_TRUE(disabledBefore);
  EXPECT_TRUE(enabledAfter);
  // Closing the dialog leaves the settings at their defaults.
  EXPECT_EQ(GetAdvancedInternetSettings(), TAdvancedInternetSettings{});
}

}  // namespace
}  // namespace ostrevin
