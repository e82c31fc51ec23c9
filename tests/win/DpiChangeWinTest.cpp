// DpiChangeWinTest.cpp - forms that follow WM_DPICHANGED, in a per-monitor aware process under Wine.
//
// The process makes itself per-monitor aware (v2, as the program's manifest
// asks) before the first window. A form is made at the starting dpi
// (OSTREVIN_DPI when set, else the window's own), then told of another dpi
// with a suggested rectangle, as Windows does when the window moves to
// another screen, and then of the first dpi again.
#include "platform/WinApi_win.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ExceptionDisplay.h"
#include "core/Exceptions.h"
#include "errors/ExceptionDialog.h"
#include "errors/ExceptionDialog_win.h"
#include "fakes/FakeEventLog.h"
#include "fakes/FakeSimpleMapi.h"
#include "forms/ModalForm_win.h"
#include "forms/PlainForm_win.h"
#include "forms/SystemColorRelay_win.h"
#include "platform/Dpi_win.h"
#include "platform/Ports.h"
#include "platform/Win32Platform.h"
#include "system/DataFolders.h"
#include "system/HostScripts.h"
#include "system/WineDetection.h"
#include "system/WineHost.h"
#include "support/ExceptionDialogSession_win.h"

namespace ostrevin {
namespace {

using SetProcessDpiAwarenessContextFunction = BOOL(WINAPI*)(HANDLE);
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
// These are the pseudo-handle values Windows defines for the per-monitor v2 and v1 dpi awareness
// contexts; they are passed to SetProcessDpiAwarenessContext as they are.
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
const HANDLE kPerMonitorAware = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3));

template <class Function>
Function User32Entry(const char* name) {
  // Looks the entry up by name in user32 at run time, so the binary still loads where the function
  // is absent; a missing entry comes back as a null function pointer for the caller to test. The
  // detour through a plain function pointer type keeps the cast between function pointer types.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// Makes the process per-monitor aware as the program's manifest asks: v2,
// else v1 where the system knows no v2; a process that is per-monitor aware
// already stays so. The awareness the process has then, once per process:
// "PerMonitorV2", "PerMonitor", or how it is otherwise.
std::string MakeProcessPerMonitorAware() {
  // A function-local static runs its initializer once per process, so later calls, such as the
  // second fixture's suite setup, return the first result without calling
  // SetProcessDpiAwarenessContext again.
  static const std::string aware = [] {
    using GetContextFunction = HANDLE(WINAPI*)();
    using AwarenessFunction = int(WINAPI*)(HANDLE);
    const auto set = User32Entry<SetProcessDpiAwarenessContextFunction>("SetProcessDpiAwarenessContext");
    const auto context = User32Entry<GetContextFunction>("GetThreadDpiAwarenessContext");
    const auto awareness = User32Entry<AwarenessFunction>("GetAwarenessFromDpiAwarenessContext");
    // Without all three entries nothing is tried and only this text is reported.
    if (set == nullptr || context == nullptr || awareness == nullptr) return std::string("(no dpi awareness contexts)");
    if (set(kPerMonitorAwareV2)) return std::string("PerMonitorV2");
    // Read at once, because the v1 attempt on the next line overwrites the last error.
    const DWORD v2Error = GetLastError();
    if (set(kPerMonitorAware)) return std::string("PerMonitor (v2: error " + std::to_string(v2Error) + ")");
    const DWORD v1Error = GetLastError();
    // When both attempts fail, the thread's current awareness is reported as a number, together
    // with the error codes of both attempts.
    return "awareness " + std::to_string(awareness(context())) + " (v2: error " + std::to_string(v2Error) +
           ", v1: error " + std::to_string(v1Error) + ")";
  }();
  return aware;
}

// The form's font height, used again in the test that checks OkBtn's font after a change; the two
// must stay in step.
constexpr int kFontHeight = 11;

ControlDesign Control(ControlKind kind, std::wstring name, int left, int top, int width, int height,
                      std::wstring caption = {}) {
  return MakeControlDesign(kind, std::move(name), left, top, width, height, {0, std::move(caption)});
}

FormDesign DpiTestDesign() {
  FormDesign design;
  design.ClassName = L"TDpiTestForm";
  design.Caption.Literal = L"Dpi test";
  design.ClientWidth = 301;
  design.ClientHeight = 203;
  design.Position = FormPosition::ScreenCenter;
  design.BorderStyle = FormBorderStyle::Dialog;
  design.Font = {L"MS Shell Dlg 2", kFontHeight, kDefaultColor};
  // Title carries its own 13-high bold font, so the checks can tell its font apart from the form's
  // 11.
  ControlDesign bold = Control(ControlKind::Label, L"Title", 9, 7, 181, 17, L"Settings");
  bold.HasFont = true;
  bold.Font = {L"MS Shell Dlg 2", 13, kDefaultColor, true};
  // The sheet's rectangle is left at zero because its place is checked against its page control's
  // display area, not against a design rectangle.
  ControlDesign sheet = Control(ControlKind::TabSheet, L"GeneralSheet", 0, 0, 0, 0, L"General");
  sheet.Parent = L"Pages";
  // A control on a sheet, so that nesting two levels below the form is scaled and measured in the
  // sheet's client coordinates.
  ControlDesign onSheet = Control(ControlKind::CheckBox, L"AutoCheck", 7, 9, 151, 19, L"Automatic");
  onSheet.Parent = L"GeneralSheet";
  design.Controls = {
      bold,
      Control(ControlKind::Edit, L"NameEdit", 9, 31, 187, 23),
      Control(ControlKind::SpinEdit, L"DelaySpin", 205, 31, 87, 23),
      Control(ControlKind::PageControl, L"Pages", 9, 61, 283, 97),
      sheet,
      onSheet,
      Control(ControlKind::Button, L"OkBtn", 117, 167, 85, 27, L"OK"),
      Control(ControlKind::Button, L"CancelBtn", 207, 167, 85, 27, L"Cancel"),
  };
  return design;
}

// ClassChain names the same class the design was registered under in SetUp; the two fields record
// what the form reports through DpiChanged.
class TDpiTestForm : public TVemFormLX {
 public:
  std::vector<std::wstring> ClassChain() const override { return {L"TDpiTestForm", L"TVemFormLX"}; }
  int DpiChanges = 0;
  int LastOldDpi = 0;

 protected:
  // The form calls this on each dpi change with the dpi it had before; the tests expect one call
  // per WM_DPICHANGED and the first dpi as the old one.
  void DpiChanged(int oldDpi) override {
    ++DpiChanges;
    LastOldDpi = oldDpi;
  }
};

RECT WindowRectOf(HWND window) {
  RECT rect{};
  // If GetWindowRect fails, the rectangle stays all zero.
  GetWindowRect(window, &rect);
  return rect;
}

// The window's rectangle in its parent's client coordinates.
RECT PlaceOf(HWND window) {
  RECT rect = WindowRectOf(window);
  // A RECT is two POINTs in a row, so both corners are mapped from screen coordinates into the
  // parent's client coordinates in one call.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

RECT Scaled(int left, int top, int width, int height, int dpi) {
  // The right and bottom edges are the scaled corner plus the scaled size, not the scaled far
  // edge, so the comparison uses the same sum of two rounded values as a layout that scales
  // position and size separately.
  return {ScaleToDpi(left, dpi), ScaleToDpi(top, dpi), ScaleToDpi(left, dpi) + ScaleToDpi(width, dpi),
          ScaleToDpi(top, dpi) + ScaleToDpi(height, dpi)};
}

int FontHeight(HWND window) {
  LOGFONTW font{};
  // WM_GETFONT gives the control's font handle; if the control has none, GetObjectW fails and the
  // zeroed LOGFONT yields 0. A set font's character height shows here as a negative lfHeight.
  GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font.lfHeight;
}

// What can be seen of a form's layout.
struct TLayout {
  // Window is in screen coordinates; Client holds only the client size, since its corner is always
  // 0,0.
  RECT Window{};
  SIZE Client{};
  std::map<std::wstring, RECT> Places;
  std::map<std::wstring, int> FontHeights;
  // Holds the place of a control's partner window, the arrows beside an edit; it stays empty when
  // no control has a partner.
  RECT Arrows{};
  bool operator==(const TLayout& other) const {
    // The four-iterator std::equal also fails on maps of different sizes, and since both maps are
    // ordered by name, equal entries line up pair by pair.
    return EqualRect(&Window, &other.Window) && Client.cx == other.Client.cx && Client.cy == other.Client.cy &&
           FontHeights == other.FontHeights && EqualRect(&Arrows, &other.Arrows) &&
           std::equal(Places.begin(), Places.end(), other.Places.begin(), other.Places.end(),
                      [](const auto& a, const auto& b) { return a.first == b.first && EqualRect(&a.second, &b.second); });
  }
};

TLayout LayoutOf(const TForm& form) {
  TLayout layout;
  layout.Window = WindowRectOf(form.Handle());
  RECT client{};
  GetClientRect(form.Handle(), &client);
  layout.Client = {client.right, client.bottom};
  // If several controls had partners, Arrows would keep only the last one in Controls() order.
  for (const TControlWindow& control : form.Controls()) {
    layout.Places[control.Name] = PlaceOf(control.Handle);
    // Tab sheets get no font entry, just as ExpectDesignAt skips their font check.
    if (control.Design.Kind != ControlKind::TabSheet) layout.FontHeights[control.Name] = FontHeight(control.Handle);
    if (control.Partner != nullptr) layout.Arrows = PlaceOf(control.Partner);
  }
  return layout;
}

std::string Describe(const RECT& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + " - " + std::to_string(rect.right) + "," +
         std::to_string(rect.bottom);
}

// Checks the form's layout against its design at `dpi`.
void ExpectDesignAt(const TForm& form, int dpi) {
  SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
  // SCOPED_TRACE tags every failure below with the dpi, and the inner trace adds the control's
  // name.
  EXPECT_EQ(form.Dpi(), dpi);
  RECT client{};
  GetClientRect(form.Handle(), &client);
  // The client area must be exactly the design's client size scaled to this dpi.
  EXPECT_EQ(client.right, ScaleToDpi(form.Design().ClientWidth, dpi));
  EXPECT_EQ(client.bottom, ScaleToDpi(form.Design().ClientHeight, dpi));
  for (const TControlWindow& control : form.Controls()) {
    SCOPED_TRACE(std::string(control.Name.begin(), control.Name.end()));
    const ControlDesign& design = control.Design;
    const RECT place = PlaceOf(control.Handle);
    const RECT expected = Scaled(design.Left, design.Top, design.Width, design.Height, dpi);
    if (design.Kind == ControlKind::TabSheet) {
      // The page covers its page control's display area.
      const HWND pages = form.FindControl(design.Parent)->Handle;
      RECT area{};
      GetClientRect(pages, &area);
      // With FALSE, TCM_ADJUSTRECT shrinks the page control's client rectangle to its display
      // area, leaving out the tabs and the border.
      SendMessageW(pages, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
      // The area is mapped into the form's client coordinates while PlaceOf maps the sheet into
      // its own parent's, so the check holds only when the sheet's window parent is the form.
      MapWindowPoints(pages, form.Handle(), reinterpret_cast<POINT*>(&area), 2);
      EXPECT_TRUE(EqualRect(&place, &area)) << Describe(place) << " is not " << Describe(area);
      continue;
    }
    if (control.Partner != nullptr) {
      // The arrows take the right end of the edit's design rectangle, over
      // the edit's border.
      const RECT arrows = PlaceOf(control.Partner);
      // The edit keeps its designed left, top and bottom; only its right edge gives way to the
      // arrows.
      EXPECT_EQ(place.left, expected.left);
      EXPECT_EQ(place.top, expected.top);
      EXPECT_EQ(place.bottom, expected.bottom);
      EXPECT_LE(arrows.right, expected.right) << Describe(arrows);
      // The arrows end at or before the design's right edge, but less than 4 design units (scaled)
      // short of it.
      EXPECT_GT(arrows.right, expected.right - ScaleToDpi(4, dpi)) << Describe(arrows);
      // The edit's right edge has to fall inside the arrows' horizontal span, so the two overlap
      // and no gap shows between them.
      EXPECT_TRUE(place.right >= arrows.left && place.right <= arrows.right)
          << Describe(place) << " beside " << Describe(arrows);
    } else {
      EXPECT_TRUE(EqualRect(&place, &expected)) << Describe(place) << " is not " << Describe(expected);
    }
    // A control with no font of its own is measured against the form's font.
    const FontDesign& font = design.HasFont ? design.Font : form.Design().Font;
    EXPECT_EQ(FontHeight(control.Handle), -ScaleToDpi(font.Height, dpi));
  }
}

// The rectangle Windows suggests for the new dpi: the window scaled about
// its top-left corner.
RECT SuggestedRect(const RECT& window, int oldDpi, int newDpi) {
  // Only the size is scaled, with MulDiv rounding to the nearest pixel; for example, a
  // 301-pixel-wide window going from 96 to 144 dpi gets MulDiv(301, 144, 96) = 452 (451.5
  // rounded).
  return {window.left, window.top, window.left + MulDiv(window.right - window.left, newDpi, oldDpi),
          window.top + MulDiv(window.bottom - window.top, newDpi, oldDpi)};
}

void SendDpiChanged(HWND window, int dpi, const RECT& suggested) {
  // Both words of wParam carry the new dpi, the x value low and the y value high. Because
  // SendMessageW does not return until the window has handled the message, a pointer to the
  // caller's rectangle is enough.
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

class DpiChangeWin : public ::testing::Test {
 protected:
  // Runs once for the suite, before SetUp makes the first window, so every form is created in the
  // per-monitor aware process.
  static void SetUpTestSuite() { FAware = MakeProcessPerMonitorAware(); }

  void SetUp() override {
    // Application and form support come up before the design is registered, and the design is
    // registered before CreateForm builds a form of that class.
    InitializeApplication();
    InitializeVemForms();
    InitializeVemLXForms();
    RegisterFormDesign(DpiTestDesign());
    FForm = CreateForm<TDpiTestForm>();
    FForm->Show();
    // Lets the messages queued by Show run, so the first measurements see the settled window.
    Application().ProcessMessages();
  }
  void TearDown() override {
    // The form is destroyed first, while its design and the form support it was built with still
    // exist; the rest is torn down in the reverse order of SetUp.
    FForm.reset();
    UnregisterFormDesign(L"TDpiTestForm");
    FinalizeVemLXForms();
    FinalizeVemForms();
    FinalizeApplication();
  }

  // The other dpi of the test: 144 from 96, 96 from anything else.
  int OtherDpi() const { return FForm->Dpi() == 96 ? 144 : 96; }

  // Filled once by SetUpTestSuite and only printed by the first test.
  static inline std::string FAware;
  std::unique_ptr<TDpiTestForm> FForm;
};

TEST_F(DpiChangeWin, TheFormStartsAtTheWindowsDpiUnlessTheDpiIsForced) {
  const auto getDpi = User32Entry<GetDpiForWindowFunction>("GetDpiForWindow");
  // 0 stands for "GetDpiForWindow unavailable" and sends the check down to the screen dpi.
  const int system = getDpi != nullptr ? static_cast<int>(getDpi(FForm->Handle())) : 0;
  std::cout << "process: " << FAware << ", GetDpiForWindow: " << system
            << ", screen: " << ScreenDpi() << ", forced: " << ForcedDpi() << '\n';
  // A forced dpi wins, then the window's own dpi, then the screen's dpi.
  if (ForcedDpi() != 0)
    EXPECT_EQ(FForm->Dpi(), ForcedDpi());
  else if (system > 0)
    EXPECT_EQ(FForm->Dpi(), system);
  else
    EXPECT_EQ(FForm->Dpi(), ScreenDpi());
  ExpectDesignAt(*FForm, FForm->Dpi());
  // Showing and moving the window on one screen is no change of dpi.
  RECT window = WindowRectOf(FForm->Handle());
  // A move of 40 by 30 pixels with no resize keeps the window on the same screen, so no
  // WM_DPICHANGED is expected.
  SetWindowPos(FForm->Handle(), nullptr, window.left + 40, window.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Processes anything the move queued before the change counter is read.
  Application().ProcessMessages();
  EXPECT_EQ(FForm->DpiChanges, 0);
}

TEST_F(DpiChangeWin, ANewDpiTakesTheSuggestedRectangleAndTheFirstDpiGivesTheFirstLayoutBack) {
  const int first = FForm->Dpi();
  const int other = OtherDpi();
  const TLayout before = LayoutOf(*FForm);

  // Built from the layout before the change, so the later round trips can compare against the very
  // same window rectangle.
  const RECT suggested = SuggestedRect(before.Window, first, other);
  SendDpiChanged(FForm->Handle(), other, suggested);
  const RECT taken = WindowRectOf(FForm->Handle());
  // The form must take the suggested rectangle exactly and not fit it to its own computed size.
  EXPECT_TRUE(EqualRect(&taken, &suggested)) << Describe(taken) << " is not " << Describe(suggested);
  EXPECT_EQ(FForm->DpiChanges, 1);
  EXPECT_EQ(FForm->LastOldDpi, first);
  {
    // The client area is what the suggested rectangle leaves inside the
    // frame; the controls are the design's at the new dpi.
    SCOPED_TRACE("after the change");
    EXPECT_EQ(FForm->Dpi(), other);
    for (const TControlWindow& control : FForm->Controls()) {
      // Tab sheets and controls with partners are left out here because their places are not the
      // plain scaled design rectangle; ExpectDesignAt covers them later.
      if (control.Design.Kind == ControlKind::TabSheet || control.Partner != nullptr) continue;
      const RECT place = PlaceOf(control.Handle);
      const ControlDesign& d = control.Design;
      const RECT expected = Scaled(d.Left, d.Top, d.Width, d.Height, other);
      EXPECT_TRUE(EqualRect(&place, &expected)) << Describe(place) << " is not " << Describe(expected);
    }
    // 11 and 13 are the design's form font and Title font, written out here, so changing them in
    // DpiTestDesign means changing them here too.
    EXPECT_EQ(FontHeight(FForm->FindControl(L"OkBtn")->Handle), -ScaleToDpi(kFontHeight, other));
    EXPECT_EQ(FontHeight(FForm->FindControl(L"Title")->Handle), -ScaleToDpi(13, other));
  }

  // Twice there and back: nothing drifts.
  for (int round = 0; round < 2; ++round) {
    // Going back is given the first window rectangle itself, and the whole layout must match it to
    // the pixel in each round, so rounding must not build up over repeated changes.
    SendDpiChanged(FForm->Handle(), first, before.Window);
    EXPECT_TRUE(LayoutOf(*FForm) == before) << "round " << round;
    ExpectDesignAt(*FForm, first);
    // Each round ends at the other dpi, which is why the form is still there after the loop.
    SendDpiChanged(FForm->Handle(), other, suggested);
  }
  EXPECT_EQ(FForm->Dpi(), other);
}

TEST_F(DpiChangeWin, ControlsChangedAtRunTimeKeepTheirStateThroughAChange) {
  // The state is changed at run time before the change, so the check below shows the change keeps
  // it instead of rebuilding the controls from the design.
  FForm->SetControlText(L"NameEdit", L"typed");
  FForm->SetSpinValue(L"DelaySpin", 42);
  FForm->SetChecked(L"AutoCheck", true);
  FForm->ShowControl(L"CancelBtn", false);
  const int first = FForm->Dpi();
  const RECT window = WindowRectOf(FForm->Handle());
  // OtherDpi is read before the change, so both calls give the same value.
  SendDpiChanged(FForm->Handle(), OtherDpi(), SuggestedRect(window, first, OtherDpi()));
  EXPECT_EQ(FForm->ControlText(L"NameEdit"), L"typed");
  EXPECT_EQ(FForm->SpinValue(L"DelaySpin"), 42);
  EXPECT_TRUE(FForm->Checked(L"AutoCheck"));
  // A control hidden at run time must stay hidden after the re-layout.
  EXPECT_FALSE(IsWindowVisible(FForm->FindControl(L"CancelBtn")->Handle));
  // The check box sits on a sheet, so it must stay visible through its parent's re-layout as well.
  EXPECT_TRUE(IsWindowVisible(FForm->FindControl(L"AutoCheck")->Handle));
}

// The exception dialog lays itself out further (collapsed, expanded, its
// action buttons): it is shown modally on the main thread while a second
// thread changes its dpi and looks at it.
int ClientHeightOf(HWND window) {
  // The client rectangle's bottom is its height, because its top is always 0.
  RECT client{};
  GetClientRect(window, &client);
  return client.bottom;
}

HWND WaitForDialog() {
  // Polls every 50 ms for up to 20 seconds in total (400 tries) and returns nullptr if no dialog
  // turns up.
  for (int waited = 0; waited < 20000; waited += 50) {
    const HWND dialog = FindWindowW(kExceptionDialogClassName, nullptr);
    // Control 101 is the Details button that the test clicks; the dialog is taken as ready only
    // once it is visible and that button is enabled, and then 300 ms more pass before it is used.
    if (dialog != nullptr && IsWindowVisible(dialog) && IsWindowEnabled(GetDlgItem(dialog, 101))) {
      Sleep(300);
      return dialog;
    }
    Sleep(50);
  }
  return nullptr;
}

// The main form type handed to ExceptionDialogSession; FMain, whose dpi the test reads, is of this
// type.
class TExceptionDialogTestMain : public TForm {
 public:
  static constexpr const wchar_t* kClassName = L"TDpiTestMain";
  std::vector<std::wstring> ClassChain() const override { return {kClassName, L"TForm"}; }
};

class ExceptionDialogDpiChangeWin : public ExceptionDialogSession<TExceptionDialogTestMain> {
 protected:
  // The process is made aware here as well, in case this suite runs before the other one or
  // without it. The cached result makes a second call cost nothing.
  static void SetUpTestSuite() { MakeProcessPerMonitorAware(); }
};

// What differs between two layouts of one form, for the failure message.
std::string Differences(const TLayout& a, const TLayout& b) {
  std::string text;
  if (!EqualRect(&a.Window, &b.Window)) text += " window " + Describe(a.Window) + " / " + Describe(b.Window) + ";";
  if (a.Client.cx != b.Client.cx || a.Client.cy != b.Client.cy)
    text += " client " + std::to_string(a.Client.cx) + "x" + std::to_string(a.Client.cy) + " / " +
            std::to_string(b.Client.cx) + "x" + std::to_string(b.Client.cy) + ";";
  for (const auto& [name, place] : a.Places) {
    const auto other = b.Places.find(name);
    if (other == b.Places.end() || !EqualRect(&place, &other->second))
      text += " " + std::string(name.begin(), name.end()) + " " + Describe(place) + " / " +
              (other == b.Places.end() ? std::string("none") : Describe(other->second)) + ";";
  }
  if (a.FontHeights != b.FontHeights) text += " font heights;";
  return text;
}

// The window as it paints itself, 32 bits a pixel; empty when it cannot be printed.
std::vector<std::uint32_t> PixelsOf(HWND window) {
  const RECT rect = WindowRectOf(window);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  BITMAPINFO info{};
  // The negative height makes the bitmap top-down, so pixel row 0 is the window's top row. At 32
  // bits a pixel no row is padded, which is why the pixel count is exactly width times height.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::vector<std::uint32_t> pixels;
  if (bitmap != nullptr) {
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    // Flag 0 prints the whole window, frame included. If printing fails, the result stays empty
    // and the test reports the button as unprintable.
    if (PrintWindow(window, dc, 0)) {
      // GDI may batch drawing calls, so the batch is flushed before the bits are read directly.
      GdiFlush();
      const auto* first = static_cast<const std::uint32_t*>(bits);
      pixels.assign(first, first + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    }
    // The bitmap is selected out again before it is deleted, and the DC is deleted on both paths.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
  }
  DeleteDC(dc);
  return pixels;
}

TEST_F(ExceptionDialogDpiChangeWin, HeightsFollowTheDpiAndEveryRoundTripGivesTheFirstLayoutBack) {
  const int first = FMain->Dpi();
  // The same rule as OtherDpi: 144 from 96, 96 from anything else.
  const int other = first == 96 ? 144 : 96;
  // A short message, and one long enough to grow the message and move
  // everything below it down.
  std::wstring longMessage = L"Internal Error: The drop could not be handled";
  // Nine extra lines; they lengthen the message from 45 to 234 characters, so the check of more
  // than 100 on the next lines tells the two messages apart.
  for (int line = 1; line <= 9; ++line) longMessage += L"\nline " + std::to_wstring(line) + L" of the reason";
  for (const std::wstring& message : {std::wstring(L"Internal Error: The drop could not be handled"), longMessage}) {
    SCOPED_TRACE(message.size() > 100 ? "long message" : "short message");
    const EVemInternalError error(message);
    // The layout, and the e-mail button as it draws its glyph and caption.
    struct TShot {
      TLayout Layout;
      std::vector<std::uint32_t> Email;
    };
    struct TStep {
      std::string What;
      TShot Seen, Expected;
    };
    // The second thread only records into these; every check runs after ShowMeanwhile returns.
    std::vector<TStep> steps;
    int collapsedThere = 0, expandedThere = 0, fontThere = 0, memoThere = 0;
    bool tookRect = false;
    ShowMeanwhile(error, [&] {
      const HWND dialog = WaitForDialog();
      // On a timeout nothing is recorded, so the empty steps fail the ASSERT below with "no
      // dialog".
      if (dialog == nullptr) return;
      const TForm& form = *FindForm(dialog);
      const HWND details = GetDlgItem(dialog, 101);
      auto toggle = [&] { SendMessageW(details, BM_CLICK, 0, 0); };
      // To the other dpi and back, Details toggled there `toggles` times.
      auto visit = [&](int toggles) {
        const RECT window = WindowRectOf(dialog);
        SendDpiChanged(dialog, other, SuggestedRect(window, first, other));
        for (int i = 0; i < toggles; ++i) toggle();
        SendDpiChanged(dialog, first, window);
      };
      // Control 102 is the e-mail button whose pixels are compared, so a glyph or caption drawn at
      // the wrong scale counts as a difference.
      auto shot = [&] { return TShot{LayoutOf(form), PixelsOf(GetDlgItem(dialog, 102))}; };
      // Records the shot taken now next to the shot expected at this point.
      auto expect = [&](std::string what, const TShot& expected) { steps.push_back({what, shot(), expected}); };

      // The baseline: collapsed, at the first dpi.
      const TShot collapsed = shot();
      const RECT window = WindowRectOf(dialog);
      const RECT suggested = SuggestedRect(window, first, other);
      SendDpiChanged(dialog, other, suggested);
      const RECT there = WindowRectOf(dialog);
      // The height is the layout's own; the corner and the width are suggested.
      tookRect = there.left == suggested.left && there.top == suggested.top && there.right == suggested.right;
      collapsedThere = ClientHeightOf(dialog);
      fontThere = FontHeight(details);
      toggle();
      expandedThere = ClientHeightOf(dialog);
      // Control 104 is the details part; its bottom edge is compared with the expanded height
      // below.
      memoThere = PlaceOf(GetDlgItem(dialog, 104)).bottom;
      // Details is closed again before going back, so the first step expects the collapsed
      // baseline.
      toggle();
      SendDpiChanged(dialog, first, window);
      expect("collapsed, Details opened and closed there", collapsed);
      visit(0);
      visit(0);
      expect("collapsed, twice there and back", collapsed);

      toggle();
      const TShot expanded = shot();
      visit(0);
      expect("expanded, there and back", expanded);
      visit(2);
      expect("expanded, Details closed and opened there", expanded);
      visit(1);
      // One toggle from expanded closes Details, so the collapsed baseline is expected.
      expect("expanded, Details closed there", collapsed);
      visit(1);
      expect("collapsed, Details opened there", expanded);
      toggle();
      expect("Details closed again", collapsed);
    });
    EXPECT_TRUE(tookRect);
    ASSERT_FALSE(steps.empty()) << "no dialog";
    // The collapsed height at the first dpi minus the design's collapsed height of 136 scaled: 0
    // for the short message, positive when the long message pushes everything down.
    const int growth = steps.front().Expected.Layout.Client.cy - ScaleToDpi(136, first);
    if (message == longMessage) {
      EXPECT_GT(growth, 0) << "the long message grows the dialog";
    } else {
      EXPECT_EQ(collapsedThere, ScaleToDpi(136, other));
      EXPECT_EQ(expandedThere, ScaleToDpi(375, other));
      // The details keep 3 pixels below them.
      EXPECT_EQ(memoThere, ScaleToDpi(375, other) - 3);
      EXPECT_EQ(growth, 0);
    }
    EXPECT_EQ(fontThere, -ScaleToDpi(11, other));
    // The pixel comparisons below only mean something when the baseline could be printed.
    EXPECT_FALSE(steps.front().Expected.Email.empty()) << "the e-mail button could not be printed";
    for (const TStep& step : steps) {
      EXPECT_TRUE(step.Seen.Layout == step.Expected.Layout)
          << step.What << ":" << Differences(step.Seen.Layout, step.Expected.Layout);
      EXPECT_TRUE(step.Seen.Email == step.Expected.Email) << step.What << ": the e-mail button looks different";
    }
  }
}

}  // namespace
}  // namespace ostrevin
