// ExceptionDialogWinTest.cpp - the exception dialog and the memo input form under Wine.
//
// The main thread reports an exception through ShowCurrentException, as the
// program does, and waits in the dialog's modal loop; a second thread finds
// the dialog, reads and photographs it, and presses its buttons and keys.
// Simple MAPI is the fake mail client, installed over the Win32 platform; the
// event log is a fake too. Screenshots go to OSTREVIN_SCREENSHOT_DIR as
// <name>-<dpi>dpi.bmp.
#include "platform/WinApi_win.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/ExceptionDisplay.h"
#include "core/Exceptions.h"
#include "core/TextEncoding.h"
#include "errors/ExceptionDialog.h"
#include "errors/ExceptionDialog_win.h"
#include "errors/MemoInputQuery_win.h"
#include "fakes/FakeEventLog.h"
#include "fakes/FakeSimpleMapi.h"
#include "forms/ModalForm_win.h"
#include "forms/SystemColorRelay_win.h"
#include "platform/Dpi_win.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "platform/Win32Platform.h"
#include "system/DataFolders.h"
#include "system/HostScripts.h"
#include "system/WineDetection.h"
#include "system/WineHost.h"
#include "support/ExceptionDialogSession_win.h"
#include "support/HostPath.h"
#include "support/Screenshot_win.h"

namespace ostrevin {
namespace {

constexpr UINT kThrowMessage = WM_APP + 1;

// Sizes the buffer from GetWindowTextLengthW plus one for the terminator, then shrinks it to the
// count GetWindowTextW actually copied, so a null window or one without text gives an empty
// string.
std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Reads at most 63 characters plus the terminator into the fixed buffer; a longer class name is
// cut there.
std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// Collects every descendant, not only direct children, because EnumChildWindows recurses; the
// vector's address travels through LPARAM since the captureless lambda becomes a plain callback
// pointer.
std::vector<HWND> Descendants(HWND window) {
  std::vector<HWND> found;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM list) {
        // Returning TRUE keeps the enumeration going to the last child.
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The descendant of that class and text; null when there is none.
HWND Child(HWND window, const wchar_t* windowClass, const std::wstring& text = {}) {
  // Classes compare without regard to case, so "Edit" also matches "EDIT"; an empty text matches
  // any window of the class, and the first one in enumeration order wins.
  for (HWND child : Descendants(window))
    if (lstrcmpiW(ClassOf(child).c_str(), windowClass) == 0 && (text.empty() || TextOf(child) == text)) return child;
  return nullptr;
}

// The n-th edit control of the window (0: the message, 1: the details).
HWND Edit(HWND window, int n) {
  // n is counted down only on edit controls, so it is a zero-based index in enumeration order: n =
  // 1 skips the first edit and returns the second; too few edits gives null.
  for (HWND child : Descendants(window))
    if (lstrcmpiW(ClassOf(child).c_str(), L"Edit") == 0 && n-- == 0) return child;
  return nullptr;
}

// Polls every 50 ms, so the default 20000 ms tries the condition up to 400 times; returns true at
// the first success and false on timeout, which callers must still handle.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 20000) {
  for (int waited = 0; waited < milliseconds; waited += 50) {
    if (condition()) return true;
    Sleep(50);
  }
  return false;
}

// A visible top-level window of the class, waited for up to 20 s.
HWND WaitForWindow(const wchar_t* windowClass) {
  HWND window = nullptr;
  // FindWindowW searches top-level windows of every thread, so the helper thread finds windows
  // created by the main thread.
  WaitUntil([&] {
    window = FindWindowW(windowClass, nullptr);
    return window != nullptr && IsWindowVisible(window);
  });
  if (window != nullptr) Sleep(300);  // painted
  return window;
}

// The dialog once its details are built.
HWND WaitForDialog() {
  const HWND dialog = WaitForWindow(kExceptionDialogClassName);
  // The details edit is filled after the window appears; waiting until it has text keeps the tests
  // from reading an empty report.
  if (dialog != nullptr) WaitUntil([&] { return !TextOf(Edit(dialog, 1)).empty(); });
  Sleep(200);
  return dialog;
}

// Answers the message box that shows next and returns its text.
std::wstring AnswerMessageBox() {
  // "#32770" is the system dialog class that message boxes use; FindWindowW takes the first one
  // found, so only one box should be open at a time.
  const HWND box = WaitForWindow(L"#32770");
  if (box == nullptr) return L"(no message box)";
  std::wstring text;
  for (HWND child : Descendants(box))
    if (lstrcmpiW(ClassOf(child).c_str(), L"Static") == 0 && !TextOf(child).empty()) text = TextOf(child);
  // Posted rather than sent so this thread does not wait on the main thread's modal loop; the wait
  // below then lets the next step see the dialog again.
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  WaitUntil([&] { return !IsWindow(box); });
  return text;
}

std::vector<std::wstring> VisibleButtons(HWND dialog) {
  std::vector<std::wstring> shown;
  for (HWND child : Descendants(dialog))
    if (lstrcmpiW(ClassOf(child).c_str(), L"Button") == 0 && IsWindowVisible(child))
      shown.push_back(TextOf(child) + (IsWindowEnabled(child) ? L"" : L" (disabled)"));
  return shown;
}

// The texts of visible buttons that do not fit them: an image button's
// caption sits beside its 24-pixel glyph.
std::vector<std::wstring> ClippedButtons(HWND dialog) {
  std::vector<std::wstring> clipped;
  for (HWND button : Descendants(dialog)) {
    if (lstrcmpiW(ClassOf(button).c_str(), L"Button") != 0 || !IsWindowVisible(button)) continue;
    const std::wstring text = TextOf(button);
    // Owner-drawn buttons are taken as image buttons, whose caption also needs room for the glyph.
    const bool image = (GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW;
    RECT client{};
    GetClientRect(button, &client);
    const HDC dc = GetDC(button);
    // Selects the button's own font so the measurement matches what it draws; the old object is
    // put back before the DC is released.
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0)));
    RECT needed{};
    // DT_CALCRECT measures without drawing; needed starts at 0,0, so its right and bottom are the
    // text's width and height.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, previous);
    ReleaseDC(button, dc);
    // Margin: 8 pixels of padding, plus 24 for the glyph and 4 for the gap on image buttons, each
    // scaled for DPI; unscaled, a 60-pixel caption on an image button needs 60 + 8 + 28 = 96
    // pixels of client width.
    const int extra = ScaleForDpi(8) + (image ? ScaleForDpi(24 + 4) : 0);
    if (needed.right + extra > client.right || needed.bottom > client.bottom) clipped.push_back(text);
  }
  return clipped;
}

// With DEFAULT_CHARSET and a face name the enumeration lists that family in any character set; the
// callback sets the flag and returns 0 to stop at the first match.
bool FontInstalled(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  const HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(
      dc, &wanted,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
        *reinterpret_cast<bool*>(found) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

// Returns through face the face name GDI actually selected, which can differ from the requested
// font when it substitutes another.
bool FixedPitch(HWND control, std::wstring& face) {
  const HDC dc = GetDC(control);
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  wchar_t name[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, name);
  face = name;
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return (metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;  // the flag means variable pitch
}

// Whether the error icon is painted: red pixels in its square.
bool ErrorIconDrawn(HWND dialog) {
  // The 10, 11 offset and 32-pixel square are scaled for DPI and turned into screen coordinates,
  // because the pixels are read from the screen DC, where the dialog must not be covered.
  POINT origin{ScaleForDpi(10), ScaleForDpi(11)};
  ClientToScreen(dialog, &origin);
  const HDC screen = GetDC(nullptr);
  int red = 0;
  const int size = ScaleForDpi(32);
  // Samples every second pixel, 16 x 16 = 256 samples at unscaled size; a sample is red when R
  // exceeds 160 and G and B are below 90, and more than 20 such samples count as a drawn icon.
  for (int y = 0; y < size; y += 2)
    for (int x = 0; x < size; x += 2) {
      const COLORREF pixel = GetPixel(screen, origin.x + x, origin.y + y);
      if (GetRValue(pixel) > 160 && GetGValue(pixel) < 90 && GetBValue(pixel) < 90) ++red;
    }
  ReleaseDC(nullptr, screen);
  return red > 20;
}

// Saves the window as <name>-<dpi>dpi.bmp in the screenshot folder.
bool SaveScreenshot(HWND window, const std::wstring& name) {
  // The qualified name calls the support helper rather than this overload, which would otherwise
  // recurse.
  return ostrevin::SaveScreenshot(window, HostPath(OSTREVIN_SCREENSHOT_DIR),
                                  name + L"-" + std::to_wstring(ScreenDpi()) + L"dpi");
}

// SendMessageW waits until the button's thread has handled the click, so the effect has started
// when Click returns.
void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

std::wstring ClipboardText() {
  std::wstring text;
  // A marker rather than an empty string, so a failed open stays apart from an empty clipboard in
  // assertion output.
  if (!OpenClipboard(nullptr)) return L"(clipboard not opened)";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    // Copies the text into the string while the memory is locked, before unlocking it.
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

// The main window; a message of the test's own raises inside its handler,
// as an event handler would.
class TMainWindow : public TForm {
 public:
  static constexpr const wchar_t* kClassName = L"TExceptionDialogTestMain";
  std::vector<std::wstring> ClassChain() const override { return {kClassName, L"TForm"}; }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
    // Throwing inside the handler raises a second exception in the main thread's dispatch while
    // the first dialog's modal loop is still running, which the last test relies on.
    if (message == kThrowMessage) throw EVemGeneralError(L"The second failure");
    return TForm::HandleMessage(message, wParam, lParam, handled);
  }
};

// Instantiates the session fixture with TMainWindow, so the main window used by the tests throws
// on kThrowMessage.
class ExceptionDialogWin : public ExceptionDialogSession<TMainWindow> {};

TEST_F(ExceptionDialogWin, CollapsedItOffersEmailExpandedItShowsTheDetailsInAFixedPitchFont) {
  // The message holds a newline; the dialog is expected to show it with CRLF and an added period,
  // under the "(Application Error)" caption used for an internal error.
  const EVemInternalError error(L"Internal Error: The drop could not be handled\nbecause the test says so");
  std::wstring caption, message, detailsCaption[3], details, face, dialogFace;
  // clipped starts with a marker, so it only ends empty when the helper thread actually reached
  // ClippedButtons and found nothing.
  std::vector<std::wstring> collapsed, expanded, clipped{L"(not looked at)"};
  bool icon = false, fixed = false, saved = false, memoShown = false;
  int collapsedClient = 0, expandedClient = 0;
  ShowMeanwhile(error, [&] {
    const HWND dialog = WaitForDialog();
    if (dialog == nullptr) return;
    caption = TextOf(dialog);
    message = TextOf(Edit(dialog, 0));
    details = TextOf(Edit(dialog, 1));
    const HWND detailsBtn = Child(dialog, L"Button", L"&Details");
    detailsCaption[0] = TextOf(detailsBtn);
    collapsed = VisibleButtons(dialog);
    clipped = ClippedButtons(dialog);
    icon = ErrorIconDrawn(dialog);
    RECT client{};
    GetClientRect(dialog, &client);
    // GetClientRect puts the origin at 0,0, so bottom is the client height.
    collapsedClient = client.bottom;
    saved = SaveScreenshot(dialog, L"exception-dialog-collapsed");

    // The button toggles; its caption is read before, after one click and after a second click.
    Click(detailsBtn);
    Sleep(300);
    detailsCaption[1] = TextOf(detailsBtn);
    expanded = VisibleButtons(dialog);
    // Appends rather than replaces, so clipped buttons of both the collapsed and the expanded
    // layouts are reported.
    for (const std::wstring& text : ClippedButtons(dialog)) clipped.push_back(text);
    GetClientRect(dialog, &client);
    expandedClient = client.bottom;
    const HWND memo = Edit(dialog, 1);
    RECT memoRect{};
    GetWindowRect(memo, &memoRect);
    // Converts both corners of the rectangle from screen coordinates into the dialog's client
    // coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&memoRect), 2);
    // Shown means enabled, ending inside the client area and more than 100 pixels tall.
    memoShown = IsWindowEnabled(memo) && memoRect.bottom <= client.bottom && memoRect.bottom > memoRect.top + 100;
    fixed = FixedPitch(memo, face);
    // The message edit uses the dialog's own font, recorded for the fallback comparison below.
    FixedPitch(Edit(dialog, 0), dialogFace);
    // Both screenshots must succeed; the second is taken even when the first failed.
    saved = SaveScreenshot(dialog, L"exception-dialog-expanded") && saved;

    Click(detailsBtn);
    Sleep(200);
    detailsCaption[2] = TextOf(detailsBtn);
    // OK ends the modal loop so ShowMeanwhile can return on the main thread.
    Click(Child(dialog, L"Button", L"OK"));
  });
  EXPECT_EQ(caption, L"Ostrevin  (Application Error)");
  EXPECT_EQ(message, L"Internal Error: The drop could not be handled\r\nbecause the test says so.");
  EXPECT_NE(details.find(L"Exception class: EVemInternalError"), std::wstring::npos) << details;
  EXPECT_EQ(detailsCaption[0], L"&Details");
  EXPECT_EQ(detailsCaption[1], L"<< &Details");
  EXPECT_EQ(detailsCaption[2], L"&Details >>");
  EXPECT_EQ(collapsed, (std::vector<std::wstring>{L"&Details", L"Email Issue to Community", L"OK"}));
  EXPECT_EQ(expanded, (std::vector<std::wstring>{L"<< &Details", L"Email", L"OK", L"Report (disabled)",
                                                 L"Search (disabled)"}));
  EXPECT_EQ(clipped, std::vector<std::wstring>{});
  EXPECT_EQ(collapsedClient, ScaleForDpi(136));
  EXPECT_EQ(expandedClient, ScaleForDpi(375));
  EXPECT_TRUE(memoShown);
  EXPECT_TRUE(icon) << "no error icon at 10, 11";
  // Lucida Console, else Courier New; a Wine without either shows the
  // details in the dialog's own font.
  if (FontInstalled(L"Lucida Console") || FontInstalled(L"Courier New"))
    EXPECT_TRUE(fixed) << "the details are in " << WideToUtf8(face);
  else
    EXPECT_EQ(face, dialogFace);
  EXPECT_TRUE(saved);
  // Once OK is pressed the dialog window must be destroyed, the active-dialog pointer cleared and
  // the main window enabled again.
  EXPECT_EQ(FindWindowW(kExceptionDialogClassName, nullptr), nullptr);  // freed
  EXPECT_EQ(ActiveExceptionDialog(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(FMain->Handle()));
}

TEST_F(ExceptionDialogWin, ControlCCopiesTheReportAndHowDidIGetHereWorksOnce) {
  // The message lacks a final period, which the dialog adds; a general error gets the plain
  // caption without "(Application Error)".
  const EVemGeneralError error(L"The folder C:\\Missing does not exist");
  std::wstring caption, message, details, copied, box, traced, tracedAgain;
  ShowMeanwhile(error, [&] {
    const HWND dialog = WaitForDialog();
    if (dialog == nullptr) return;
    caption = TextOf(dialog);
    message = TextOf(Edit(dialog, 0));
    details = TextOf(Edit(dialog, 1));
    // Some text selected: Control+C still copies the whole report.
    SendMessageW(Edit(dialog, 0), EM_SETSEL, 0, 3);
    // keybd_event feeds the foreground window's input, so the dialog must be brought to the front
    // first.
    SetForegroundWindow(dialog);
    keybd_event(VK_CONTROL, 0, 0, 0);
    keybd_event('C', 0, 0, 0);
    keybd_event('C', 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
    // The keys are handled on the main thread, so the clipboard is polled for up to 5 s.
    WaitUntil([&] { return ClipboardText().find(L"Exception class") != std::wstring::npos; }, 5000);
    copied = ClipboardText();

    // Posted twice in all; the second request must leave the details as they were.
    PostMessageW(dialog, WM_COMMAND, kThisTraceCommand, 0);
    box = AnswerMessageBox();
    traced = TextOf(Edit(dialog, 1));
    PostMessageW(dialog, WM_COMMAND, kThisTraceCommand, 0);
    Sleep(500);
    tracedAgain = TextOf(Edit(dialog, 1));
    Click(Child(dialog, L"Button", L"OK"));
  });
  EXPECT_EQ(caption, L"Ostrevin");
  EXPECT_EQ(message, L"The folder C:\\Missing does not exist.");
  // The copied report is the message, a blank line, then the details, whatever was selected.
  EXPECT_EQ(copied, message + L"\r\n\r\n" + details);
  EXPECT_EQ(box, L"Additional details have been added to the end of the report.");
  // The added section starts with CRLF, 100 '=' and a heading; finding it exactly at
  // details.size() shows it was appended after the unchanged original report.
  const std::wstring section = L"\r\n" + std::wstring(100, L'=') + L"\r\nHow did I get here?\r\n";
  EXPECT_EQ(traced.find(section), details.size()) << traced;
  EXPECT_EQ(tracedAgain, traced);
}

TEST_F(ExceptionDialogWin, TheEmailGoesToSimpleMapiWithTheEditedFormAndTheDetailsAsUtf16File) {
  const EVemInternalError error(L"Internal Error: Mail me");
  std::wstring prompt, form, details;
  std::vector<std::wstring> afterMail;
  std::wstring attachment;
  Bytes attached;
  ShowMeanwhile(error, [&] {
    const HWND dialog = WaitForDialog();
    if (dialog == nullptr) return;
    details = TextOf(Edit(dialog, 1));
    // Posted, not sent: the button opens the modal memo query, and a send would block this thread
    // until that closed.
    PostMessageW(Child(dialog, L"Button", L"Email Issue to Community"), BM_CLICK, 0, 0);
    const HWND query = WaitForWindow(kMemoInputQueryClassName);
    if (query == nullptr) return;
    prompt = TextOf(Child(query, L"Static"));
    form = TextOf(Child(query, L"Edit"));
    // Replaces the prefilled form; the edited text becomes the mail's note text.
    SetWindowTextW(Child(query, L"Edit"), L"Steps: I dropped a mail.");
    SaveScreenshot(query, L"memo-input-query");
    Click(Child(query, L"Button", L"OK"));
    // FMail.Calls records each Simple MAPI send; the wait ends at the first.
    WaitUntil([&] { return !FMail.Calls.empty(); });
    Sleep(300);
    afterMail = VisibleButtons(dialog);
    // The attachment is removed at exit: read it while it is there.
    if (!FMail.Calls.empty() && !FMail.Calls[0].Message.Files.empty()) {
      attachment = FMail.Calls[0].Message.Files[0].PathName;
      // Read through the FileSystem port while the file still exists.
      attached = Current<FileSystem>().ReadAllBytes(attachment);
    }
    Click(Child(dialog, L"Button", L"OK"));
  });
  EXPECT_EQ(prompt, L"Please fill out this form and press \"OK\" to report this issue to the community forum via email.");
  // The form is prefilled by ReportFormText with the displayed message, period included.
  EXPECT_EQ(form, ReportFormText(L"Internal Error: Mail me."));
  ASSERT_EQ(FMail.Calls.size(), 1u);
  const TSimpleMapiMessage& mail = FMail.Calls[0].Message;
  EXPECT_EQ(mail.Subject, L"Ostrevin Issue: Internal Error: Mail me.");
  EXPECT_EQ(mail.NoteText, L"Steps: I dropped a mail.");
  EXPECT_TRUE(attachment.ends_with(L"\\Error Details.txt")) << attachment;
  ASSERT_GE(attached.size(), 2u);
  EXPECT_EQ(attached[0], 0xFF);
  EXPECT_EQ(attached[1], 0xFE);
  // Bytes after the 2-byte BOM become UTF-16 units: 10 bytes give 5 units, minus the BOM 4
  // characters, copied as 8 bytes from offset 2.
  std::wstring text(attached.size() / 2 - 1, L'\0');
  std::memcpy(text.data(), attached.data() + 2, text.size() * 2);
  EXPECT_EQ(text, details);
  EXPECT_EQ(afterMail, (std::vector<std::wstring>{L"&Details", L"OK"}));  // the collapsed slot is empty
}

TEST_F(ExceptionDialogWin, ASecondExceptionWhileTheDialogIsOpenIsLoggedAndShownPlainly) {
  const EVemInternalError error(L"Internal Error: The first failure");
  std::wstring box;
  int dialogs = 0;
  ShowMeanwhile(error, [&] {
    const HWND dialog = WaitForDialog();
    if (dialog == nullptr) return;
    // The main thread is inside the dialog's modal loop, which dispatches this posted message to
    // the throwing handler.
    PostMessageW(FMain->Handle(), kThrowMessage, 0, 0);
    box = AnswerMessageBox();
    // Counts windows of the dialog class on the dialog's thread, to show the second exception
    // opened no second dialog.
    EnumThreadWindows(
        GetWindowThreadProcessId(dialog, nullptr),
        [](HWND window, LPARAM count) {
          if (ClassOf(window) == kExceptionDialogClassName) ++*reinterpret_cast<int*>(count);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&dialogs));
    Click(Child(dialog, L"Button", L"OK"));
  });
  EXPECT_EQ(box, L"The second failure.");
  EXPECT_EQ(dialogs, 1);
  // Both exceptions reach the fake event log; the second report carries a secondary stack trace
  // section with the class and message.
  ASSERT_EQ(FEvents.Reports.size(), 2u);
  EXPECT_NE(FEvents.Reports[0].Text.find(L"Exception message: Internal Error: The first failure"), std::wstring::npos)
      << FEvents.Reports[0].Text;
  EXPECT_NE(FEvents.Reports[1].Text.find(L"<----Secondary Exception Stack Trace---->\r\nEVemGeneralError\r\n"
                                         L"The second failure"),
            std::wstring::npos)
      << FEvents.Reports[1].Text;
}

}  // namespace
}  // namespace ostrevin
