// ProgramWindowsWinTest.cpp - the progress window, the Outlook settings window and the folder browser under Wine.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "forms/PlainForm_win.h"
#include "forms/FolderBrowser_win.h"
#include "forms/SystemColorRelay_win.h"
#include "forms/ModalForm_win.h"
#include "core/Exceptions.h"
#include "outlook/OutlookSyncWindow_win.h"
#include "platform/Dpi_win.h"
#include "platform/Ports.h"
#include "platform/UserInterface.h"
#include "platform/Win32Platform.h"
#include "progress/ProgressWindow.h"
#include "progress/ProgressWindowView_win.h"

#include <shlobj.h>

namespace ostrevin {
namespace {

// ClassChain names TProgramWindowsMain first, which is the class name under which SetUp registers
// its form design; TForm follows.
class TMainWindow : public TForm {
 public:
  std::vector<std::wstring> ClassChain() const override { return {L"TProgramWindowsMain", L"TForm"}; }
};

// The zero-filled buffer holds at most 511 characters plus the terminator, so longer captions come
// back cut short, and a failed call yields an empty string.
std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

// Passed to MatchChild through the enumeration's LPARAM; Found stays null when no child matches.
struct ChildSearch {
  std::wstring Class;
  std::wstring Text;  // empty: any text
  HWND Found = nullptr;
};

// Class names are compared without regard to case, and names longer than 63 characters are cut
// short before the comparison. Returning TRUE continues the enumeration and FALSE stops it, so the
// first match is kept.
BOOL CALLBACK MatchChild(HWND child, LPARAM context) {
  auto* search = reinterpret_cast<ChildSearch*>(context);
  wchar_t name[64] = {};
  GetClassNameW(child, name, 64);
  if (lstrcmpiW(name, search->Class.c_str()) != 0 || (!search->Text.empty() && TextOf(child) != search->Text))
    return TRUE;
  search->Found = child;
  return FALSE;
}

// EnumChildWindows visits grandchildren as well as direct children, so the first match in
// enumeration order is the one returned.
HWND Child(HWND window, const wchar_t* windowClass, const std::wstring& text = {}) {
  ChildSearch search{windowClass, text};
  EnumChildWindows(window, MatchChild, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// The RECT is read as two POINTs; a null source window means they start in screen coordinates and
// are converted into the parent's client coordinates.
RECT ClientBoundsOf(HWND control, HWND parent) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Waits on another thread for a top-level window of the class and caption,
// then runs `act` on it there.
std::thread WhenShown(const wchar_t* windowClass, const wchar_t* caption, std::function<void(HWND)> act) {
  // Polls every 50 ms for up to 20000 ms, which is 400 tries; if the window never appears, the
  // thread ends without calling act. The lambda captures windowClass and caption by value as raw
  // pointers, so the strings they point to must outlive the thread.
  return std::thread([=] {
    for (int waited = 0; waited < 20000; waited += 50) {
      if (HWND window = FindWindowW(windowClass, caption); window != nullptr && IsWindowVisible(window)) {
        act(window);
        return;
      }
      Sleep(50);
    }
  });
}

class ProgramWindowsWin : public ::testing::Test {
 protected:
  // Setup runs the application first, then the two form layers; TearDown finalizes them in the
  // reverse order.
  void SetUp() override {
    InitializeApplication();
    InitializeVemForms();
    InitializeVemLXForms();
    // Registers a design under the class name that TMainWindow lists first, so the main form is
    // centred on screen with a fixed caption.
    FormDesign design;
    design.ClassName = L"TProgramWindowsMain";
    design.Caption.Literal = L"Program windows";
    design.Position = FormPosition::ScreenCenter;
    RegisterFormDesign(design);
    FMain = CreateForm<TMainWindow>();
    Application().SetMainForm(FMain.get());
    FMain->Show();
    // Lets the newly shown main form handle its pending messages before any test queries it.
    Application().ProcessMessages();
  }
  void TearDown() override {
    while (CancelableForm() != nullptr) StopCancelableMessage();
    // The main form is destroyed before its design is unregistered and the form layers are
    // finalized.
    FMain.reset();
    UnregisterFormDesign(L"TProgramWindowsMain");
    FinalizeVemLXForms();
    FinalizeVemForms();
    FinalizeApplication();
  }

  HWND Main() const { return FMain->Handle(); }
  // A null caption matches any window of the progress form's class.
  static HWND ProgressWindow() { return FindWindowW(kCancelableFormClassName, nullptr); }

  Win32Platform platform;
  // Members are initialized in declaration order, so progress exists before progressPort binds to
  // it, and the port is destroyed first.
  std::unique_ptr<ProgressWindowViews> progress = MakeWin32ProgressWindowViews();
  ScopedPort<ProgressWindowViews> progressPort{*progress};
  std::unique_ptr<TMainWindow> FMain;
};

TEST_F(ProgramWindowsWin, TheProgressWindowIsModalGrowsCentredAndGoesAtTheLastStop) {
  UserInterface& ui = Current<UserInterface>();
  ui.SetScreenCursor(crArrow);
  StartCancelableMessage(L"Processing 0 of 2 messages from Outlook");
  const HWND window = ProgressWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(TextOf(window), L"Please Wait...");
  // A disabled main window shows that the progress window is modal.
  EXPECT_FALSE(IsWindowEnabled(Main()));
  const HWND label = Child(window, L"Static");
  const HWND button = Child(window, L"Button", L"Cancel");
  ASSERT_TRUE(label != nullptr && button != nullptr);
  EXPECT_EQ(TextOf(label), L"Processing 0 of 2 messages from Outlook");

  // The cursor is changed while the window is up; the final check still expects crArrow, the
  // cursor set before the first start.
  ui.SetScreenCursor(crHourGlass);
  // 120 wide characters are more than the initial layout fits, so the label and the window must
  // grow.
  UpdateCancelableMessage(std::wstring(120, L'W'));
  // Only screen.right, the screen width, is used.
  RECT client{}, outer{}, screen{0, 0, GetSystemMetrics(SM_CXSCREEN), 0};
  GetClientRect(window, &client);
  GetWindowRect(window, &outer);
  const RECT labelRect = ClientBoundsOf(label, window);
  const RECT buttonRect = ClientBoundsOf(button, window);
  EXPECT_GT(labelRect.right - labelRect.left, 272);  // the label fits its text
  // The label's left offset is the margin on both sides; for example, a label at x 10 that is 400
  // wide gives a client width of 420.
  EXPECT_EQ(client.right, (labelRect.right - labelRect.left) + 2 * labelRect.left);
  // Horizontal centring on the screen: a 500-wide window on a 1024-wide screen has its left edge
  // at 262.
  EXPECT_EQ(outer.left, (screen.right - (outer.right - outer.left)) / 2);
  EXPECT_EQ(buttonRect.left, (client.right - (buttonRect.right - buttonRect.left)) / 2);
  // The button's bottom sits as far above the client bottom as the label's top sits below the
  // client top.
  EXPECT_EQ(buttonRect.bottom, client.bottom - labelRect.top);

  // A nested start followed by its stop must bring back the outer text rather than closing the
  // window.
  StartCancelableMessage(L"inner");
  StopCancelableMessage();
  EXPECT_EQ(TextOf(label), std::wstring(120, L'W'));
  // This stop ends the outermost start, so the window goes away and the main window is enabled
  // again.
  StopCancelableMessage();
  EXPECT_EQ(ProgressWindow(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(Main()));
  EXPECT_EQ(ui.ScreenCursor(), crArrow);
}

TEST_F(ProgramWindowsWin, TheProgressWindowScalesItsLayoutToANewDpiAndComesBackToItExactly) {
  StartCancelableMessage(std::wstring(120, L'W'));
  const HWND window = ProgressWindow();
  ASSERT_NE(window, nullptr);
  const HWND label = Child(window, L"Static");
  const HWND button = Child(window, L"Button", L"Cancel");
  ASSERT_TRUE(label != nullptr && button != nullptr);
  const auto layout = [&] {
    RECT client{};
    GetClientRect(window, &client);
    return std::array<RECT, 3>{client, ClientBoundsOf(label, window), ClientBoundsOf(button, window)};
  };
  const auto same = [](const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; };
  const std::array<RECT, 3> first = layout();
  RECT outer{};
  GetWindowRect(window, &outer);
  const int start = WindowDpi(window);
  // Picks whichever of 96 and 144 differs from the current DPI, so the change always moves away
  // from the start.
  const int other = start == 144 ? 96 : 144;
  const auto changeTo = [&](int dpi) {
    // The suggested rectangle keeps the top-left corner and scales the outer size; for example,
    // 400 wide moving from 96 to 144 becomes MulDiv(400, 144, 96) = 600. WM_DPICHANGED carries the
    // DPI in both words of wParam.
    RECT suggested{outer.left, outer.top, outer.left + MulDiv(outer.right - outer.left, dpi, start),
                   outer.top + MulDiv(outer.bottom - outer.top, dpi, start)};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  };

  changeTo(other);
  const std::array<RECT, 3> scaled = layout();
  // The client size and the button's position scale by other/start.
  EXPECT_EQ(scaled[0].right, MulDiv(first[0].right, other, start));
  EXPECT_EQ(scaled[0].bottom, MulDiv(first[0].bottom, other, start));
  EXPECT_EQ(scaled[2].left, MulDiv(first[2].left, other, start));
  EXPECT_EQ(scaled[2].top, MulDiv(first[2].top, other, start));
  EXPECT_NE(scaled[1].bottom - scaled[1].top, first[1].bottom - first[1].top);  // the label's font follows

  // Going back must reproduce the first layout exactly; rounding from the two scaling steps must
  // not accumulate.
  changeTo(start);
  const std::array<RECT, 3> back = layout();
  for (std::size_t i = 0; i < back.size(); ++i) EXPECT_TRUE(same(back[i], first[i])) << "rectangle " << i;
  StopCancelableMessage();
}

TEST_F(ProgramWindowsWin, CancelAndEscapeAbortTheNextUpdateOnce) {
  StartCancelableMessage(L"working");
  // After Cancel, only the first update raises EAbort; the second passes, so the request is used
  // up once.
  SendMessageW(Child(ProgressWindow(), L"Button", L"Cancel"), BM_CLICK, 0, 0);
  EXPECT_THROW(UpdateCancelableMessage(L"step 1"), EAbort);
  EXPECT_NO_THROW(UpdateCancelableMessage(L"step 2"));
  StopCancelableMessage();

  StartCancelableMessage(L"working again");
  const HWND window = ProgressWindow();
  SetForegroundWindow(window);
  SetFocus(window);
  // The key goes to the focused control when there is one, otherwise to the window; it is posted,
  // so the next update must pick it up from the queue for EAbort to be raised.
  PostMessageW(GetFocus() != nullptr ? GetFocus() : window, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_THROW(UpdateCancelableMessage(L"step 1"), EAbort);
  StopCancelableMessage();
}

// --- The Outlook sync settings window -----------------------------------------------

class RecordedEvents : public OutlookSyncWindowEvents {
 public:
  void FormClose() override { Events.push_back(L"FormClose"); }
  void UseMapiClick() override { Events.push_back(L"UseMapiClick"); }
  void ProfileBoxClickOrExit() override { Events.push_back(L"ProfileBoxClickOrExit"); }
  void EditPathBtnClick(TOutlookFolderBox box) override {
    Events.push_back(L"EditPathBtnClick " + std::to_wstring(static_cast<int>(box)));
  }
  // Ticks are counted instead of recorded, so timer events never interleave with the list compared
  // at the end of the test.
  void Timer1Timer() override { ++Ticks; }
  void DbOptionsBtnClick() override { Events.push_back(L"DbOptionsBtnClick"); }
  void VemTrxFormKeyPress(wchar_t key) override { Events.push_back(L"KeyPress " + std::to_wstring(key)); }
  void LogOffBtnClick() override { Events.push_back(L"LogOffBtnClick"); }

  std::vector<std::wstring> Events;
  std::atomic<int> Ticks = 0;
};

TEST_F(ProgramWindowsWin, TheSettingsWindowIsMadeHiddenAndHandsItsControlsAndEventsToItsLogic) {
  std::unique_ptr<OutlookSyncWindows> windows = MakeWin32OutlookSyncWindows();
  std::unique_ptr<OutlookSyncWindow> window = windows->CreateOutlookSyncWindow();
  RecordedEvents events;
  window->SetEvents(&events);
  const HWND handle = FindWindowW(kOutlookSyncFormClassName, nullptr);
  ASSERT_NE(handle, nullptr);
  EXPECT_FALSE(IsWindowVisible(handle));
  EXPECT_EQ(TextOf(handle), L"Sync with Outlook Settings");

  // The items are given unsorted; the combo box sorts them, so index 0 holds Archive.
  TVemStringList profiles{L"Work", L"Outlook", L"Archive"};
  window->SetProfileText(L"Typed");
  window->SetProfiles(profiles);
  // Filling the list afterwards leaves the text typed earlier in place.
  EXPECT_EQ(window->ProfileText(), L"Typed");
  const HWND box = Child(handle, L"ComboBox");
  wchar_t first[32] = {};
  SendMessageW(box, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
  EXPECT_STREQ(first, L"Archive");  // the list sorts

  window->SetUseMapi(true);
  window->SetImportOldTasks(false);
  window->SetFolderPath(TOutlookFolderBox::Calendar, L"Mailbox/Calendar");
  EXPECT_TRUE(window->UseMapi());
  EXPECT_FALSE(window->ImportOldTasks());
  EXPECT_EQ(window->FolderPath(TOutlookFolderBox::Calendar), L"Mailbox/Calendar");
  EXPECT_EQ(window->FolderPath(TOutlookFolderBox::Contacts), L"");

  const HWND inUse = Child(handle, L"Static", L"In Use");
  ASSERT_NE(inUse, nullptr);
  // The settings window is hidden, so IsWindowVisible is false for every child; the WS_VISIBLE
  // style bit shows the label's own state.
  EXPECT_FALSE(IsWindowVisible(inUse) || (GetWindowLongW(inUse, GWL_STYLE) & WS_VISIBLE));
  window->SetControlStates({.ProfileBoxEnabled = false, .UseMapiEnabled = false, .InUseVisible = true,
                            .LogOffEnabled = false});
  EXPECT_TRUE(GetWindowLongW(inUse, GWL_STYLE) & WS_VISIBLE);
  EXPECT_FALSE(IsWindowEnabled(box));

  // The timer runs while the window is hidden.
  for (int waited = 0; events.Ticks < 2 && waited < 3000; waited += 50) {
    Application().ProcessMessages();
    Sleep(50);
  }
  EXPECT_GE(events.Ticks, 2);

  // Default control states re-enable the controls, so the clicks below reach their handlers.
  window->SetControlStates({});
  // UseMapi was set to true above, so the click toggles it to false.
  SendMessageW(Child(handle, L"Button", L"Use MAPI Enhancements"), BM_CLICK, 0, 0);
  EXPECT_FALSE(window->UseMapi());
  // The first "..." button found maps to folder box 0 in the expected events.
  SendMessageW(Child(handle, L"Button", L"..."), BM_CLICK, 0, 0);
  SendMessageW(Child(handle, L"Button", L"Logoff"), BM_CLICK, 0, 0);
  SendMessageW(Child(handle, L"Button", L"Contact Sync Options For This Database..."), BM_CLICK, 0, 0);
  // The Escape key (27) is posted, so ProcessMessages must run before it shows up as a KeyPress
  // event.
  PostMessageW(Child(handle, L"Edit"), WM_KEYDOWN, VK_ESCAPE, 0);
  Application().ProcessMessages();
  // Closing raises FormClose and leaves the window hidden rather than visible.
  SendMessageW(handle, WM_CLOSE, 0, 0);
  EXPECT_EQ(events.Events, (std::vector<std::wstring>{L"UseMapiClick", L"EditPathBtnClick 0", L"LogOffBtnClick",
                                                      L"DbOptionsBtnClick", L"KeyPress 27", L"FormClose"}));
  EXPECT_FALSE(IsWindowVisible(handle));
}

// --- The folder browser ---------------------------------------------------------------

TEST_F(ProgramWindowsWin, ATypedPathThatIsNotValidIsRefusedAndTheDialogStaysOpen) {
  std::wstring shown;
  // #32770 is the dialog window class. The helper keeps the last non-empty static text and closes
  // the box with OK; the callback blocks until this happens.
  std::thread answer = WhenShown(L"#32770", nullptr, [&](HWND box) {
    for (HWND text = FindWindowExW(box, nullptr, L"Static", nullptr); text != nullptr;
         text = FindWindowExW(box, text, L"Static", nullptr))
      if (!TextOf(text).empty()) shown = TextOf(text);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  TFolderBrowseState state{L"", Main()};
  // The callback is called directly with BFFM_VALIDATEFAILEDW; a nonzero return tells the shell to
  // keep the browse dialog open.
  const int keepOpen = BrowseForFolderCallback(Main(), BFFM_VALIDATEFAILEDW,
                                               reinterpret_cast<LPARAM>(L"Q:\\nowhere"), reinterpret_cast<LPARAM>(&state));
  answer.join();
  EXPECT_NE(keepOpen, 0);
  EXPECT_EQ(shown, L"\"Q:\\nowhere\" is an invalid path");
}

TEST_F(ProgramWindowsWin, TheFolderBrowserIsModalCentredAndCancellable) {
  std::unique_ptr<Shell> shell = MakeWin32Shell();
  bool mainEnabled = true;
  RECT dialogRect{};
  std::thread answer = WhenShown(L"#32770", L"Browse for Folder", [&](HWND dialog) {
    Sleep(300);  // the dialog centres itself once it is shown
    mainEnabled = IsWindowEnabled(Main()) != FALSE;
    GetWindowRect(dialog, &dialogRect);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  TFolderBrowseRequest request;
  request.Caption = L"Choose a folder where you'd like save the attachements.";
  // Blocks until the dialog closes; Cancel yields no value.
  const std::optional<std::wstring> chosen = shell->BrowseForFolder(request);
  answer.join();
  EXPECT_FALSE(chosen.has_value());
  EXPECT_FALSE(mainEnabled);
  EXPECT_TRUE(IsWindowEnabled(Main()));
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  // The dialog's centre must lie within 2 pixels of the work area's centre on each axis.
  EXPECT_NEAR((dialogRect.left + dialogRect.right) / 2, (area.left + area.right) / 2, 2);
  EXPECT_NEAR((dialogRect.top + dialogRect.bottom) / 2, (area.top + area.bottom) / 2, 2);
}

}  // namespace
}  // namespace ostrevin
