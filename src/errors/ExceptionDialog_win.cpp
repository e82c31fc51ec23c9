// ExceptionDialog_win.cpp - TVemExceptionDialog, the window every unexpected exception ends in (part of VemTrxExceptDlg).
//
// The window is thin: TExceptionDialogModel (ExceptionDialog.h) keeps the
// state and the collapse, expand and update rules and drives the window
// through TExceptionDialogView. What only a window has lives here: fonts
// and measuring, the painted icon, owner-drawn image buttons, the clipboard,
// the context menu and the sounds.
#include "errors/ExceptionDialog_win.h"

#include "platform/WinApi_win.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/ExceptionDisplay.h"
#include "core/Exceptions.h"
#include "core/TextUtils.h"
#include "errors/ErrorReport.h"
#include "errors/ErrorsResources.h"
#include "errors/ExceptionDialog.h"
#include "errors/MemoInputQuery_win.h"
#include "errors/StackListText.h"
#include "forms/ModalForm_win.h"
#include "internet/InternetPolicy.h"
#include "platform/Ports.h"
#include "platform/UserInterface.h"
#include "system/WineHost.h"

namespace ostrevin {

namespace {

// The painted error icon's place in design pixels; FormPaint scales both before drawing.
constexpr int kIconLeft = 10;
constexpr int kIconTop = 11;
// Design size of the action buttons' glyphs; LoadGlyphs and DrawActionButton scale it the same
// way, so the loaded icons and the drawn size agree at every dpi.
constexpr int kGlyphSize = 24;
// The subclass id that FormCreate installs EditProc with and EditProc removes it with at
// WM_NCDESTROY; both calls must use the same id.
constexpr UINT_PTR kEditSubclassId = 1;

// Maps an action to its button's control name in the design; Email breaks out of the switch, so
// every enum value gets a name.
const wchar_t* ButtonName(TCommunityAction action) {
  switch (action) {
    case TCommunityAction::Search: return L"SearchBtn";
    case TCommunityAction::Report: return L"ReportBtn";
    case TCommunityAction::Email: break;
  }
  return L"EmailBtn";
}

// The short part of a hint "short|long".
std::wstring ShortHint(const std::wstring& hint) { return hint.substr(0, hint.find(L'|')); }

// Enumerates the font families whose face matches on the screen's DC; the callback sets the flag
// and returns 0 to stop at the first one, so the result is true when at least one family was
// enumerated.
bool FontInstalled(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  // lstrcpynW cuts the face name to LF_FACESIZE characters including the terminator.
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

// An icon of the program's resources at the size.
HICON LoadGlyph(unsigned id, int size) {
  // Loaded without LR_SHARED, so each icon belongs to the caller and is freed with DestroyIcon in
  // the destructor and in DpiChanged.
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
}

// The model drives this window through the privately inherited view, and ShowErrorReport reaches
// it through TExceptionReportDialog.
class TVemExceptionDialog final : public TVemFormLX, public TExceptionReportDialog, private TExceptionDialogView {
 public:
  TVemExceptionDialog() = default;
  // Frees the glyphs and the Courier New font that CheckDetailsFont may create; the other font
  // paths create none and leave FDetailsFont null.
  ~TVemExceptionDialog() override {
    for (HICON glyph : FGlyphs) DestroyIcon(glyph);
    if (FDetailsFont != nullptr) DeleteObject(FDetailsFont);
  }

  // The dialog's own class name first, then the base form's.
  std::vector<std::wstring> ClassChain() const override { return {kExceptionDialogClassName, L"TVemFormLX"}; }

  // Construction after the design and FormCreate (steps 2 to 4).
  void Construct() {
    // Set before the dialog shows, so FormShow's check passes and showing builds the details.
    FModel.FAllowCreateDetails = true;
    SetControlText(L"DetailsBtn", Text(TExceptDlgText::Details));
    SetControlText(L"OkBtn", Text(TExceptDlgText::Ok));
    FThisTrace = GetCurrentStackTrace(true, 1, 0);
  }

  // --- TExceptionReportDialog ----------------------------------------------

  std::wstring Text(TExceptDlgText id) const override { return ResolveDesignText(ExceptDlgText(id)); }

  // Order matters: the message must be in TextLabel before UpdateMessageScrollBars and
  // AdjustLayout measure it, and FPrepared is set first so that a later DpiChanged fits the
  // message again.
  void Prepare(const TExceptionDialogSubject& subject) override {
    FException = subject.Exception;
    FException_Class = subject.ClassName;
    FException_Unit = subject.Unit;
    FException_Method = subject.Method;
    // FormShow uses this to choose between posting the details build and running it at once.
    FIsMainThread = Current<UserInterface>().IsMainThread();
    // The focus before the dialog takes it; ActiveControls walks up from here for the report.
    FLastActiveControl = GetFocus();
    SetWindowTextW(Handle(), subject.Caption.c_str());
    SetControlText(L"TextLabel", subject.Message);
    FPrepared = true;
    UpdateMessageScrollBars();
    AdjustLayout();
    MessageBeep(MB_ICONHAND);
    // The search address is built from the label's text, that is from the message as the dialog
    // shows it.
    FModel.PrepareSearch(ControlText(L"TextLabel"));
    // The lookup runs only with an installed hook and an exception; its answer comes back through
    // SolutionFound.
    if (const TExceptionDialogHooks& hooks = ExceptionDialogHooks(); hooks.OnFindSolution && FException != nullptr)
      hooks.OnFindSolution(FException_Class, ExceptionMessage(*FException), this,
                           [this](const std::wstring& result) { SolutionFound(result); });
  }

  void ShowModal() override { TVemFormLX::ShowModal(); }

  // --- TOpenReport ----------------------------------------------------------

  std::wstring DetailsForLog() override {
    // Builds the details on demand, so an open report can be logged even when the user never
    // expanded it; the result is the memo's text.
    if (!FModel.FCreateDetailsDone) {
      FModel.FAllowCreateDetails = true;
      CreateDetails();
    }
    return ControlText(L"DetailsMemo");
  }
  bool DetailsLogged() const override { return FModel.FDetailsLogSaved; }
  void MarkDetailsLogged() override { FModel.FDetailsLogSaved = true; }

  // The callback of the solution lookup.
  void SolutionFound(const std::wstring& lookupResult) {
    // Without OnGetSolutionUrl a lookup result changes nothing; with it, the hook turns the result
    // into an address, which the model takes only when it is not empty.
    const TGetSolutionUrlHook& hook = ExceptionDialogHooks().OnGetSolutionUrl;
    if (!hook) return;
    std::wstring url;
    hook(lookupResult, url);
    if (FModel.SolutionFound(url)) {
      FSolution = true;
      // FSolution switches the search button to the solution glyph; invalidating it makes the
      // owner draw run again.
      InvalidateRect(FindControl(L"SearchBtn")->Handle, nullptr, TRUE);
    }
  }

 protected:
  // --- FormCreate (construction step 1) --------------------------------------

  void FormCreate() override {
    // Both text boxes become read-only multi-line edits; the message gets no scroll bar style
    // here, UpdateMessageScrollBars shows one when the text needs it.
    RestyleEdit(*this, L"TextLabel", WS_TABSTOP | ES_MULTILINE | ES_READONLY, 0);
    RestyleEdit(*this, L"DetailsMemo",
                WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL,
                WS_EX_CLIENTEDGE);
    // The dialog is passed as the subclass data, which EditProc casts back.
    for (const wchar_t* name : {L"TextLabel", L"DetailsMemo"})
      SetWindowSubclass(FindControl(name)->Handle, EditProc, kEditSubclassId, reinterpret_cast<DWORD_PTR>(this));
    for (TCommunityAction action : {TCommunityAction::Search, TCommunityAction::Report, TCommunityAction::Email}) {
      const HWND button = FindControl(ButtonName(action))->Handle;
      // The button type bits are replaced by BS_OWNERDRAW, so WM_DRAWITEM reaches DrawActionButton
      // for all three action buttons.
      SetWindowLongPtrW(button, GWL_STYLE, (GetWindowLongPtrW(button, GWL_STYLE) & ~BS_TYPEMASK) | BS_OWNERDRAW);
    }
    // The glyphs are loaded before the model's FormCreate shows the actions on their buttons.
    LoadGlyphs();
    SetHint(L"DetailsBtn", ShortHint(Text(TExceptDlgText::DetailsHint)));
    // The model takes the design places and collapses; Bevel1 stays hidden, only its top is read
    // as a layout mark.
    FModel.FormCreate();
    ShowControl(L"Bevel1", false);
  }

  // Messages not handled here go on to the base form.
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
    switch (message) {
      case WM_PAINT: {
        handled = true;
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(Handle(), &paint);
        FormPaint(dc);
        EndPaint(Handle(), &paint);
        return 0;
      }
      case WM_SIZE:
        // WM_SIZE can arrive before the controls exist, hence the check for the label.
        if (FindControl(L"TextLabel") != nullptr) UpdateMessageScrollBars();
        break;
      case WM_GETMINMAXINFO:
        // Zero means no limits have been set yet; otherwise the heights from SetWindowHeightLimits
        // bound the window while it is resized.
        if (FMinHeight > 0) {
          auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
          info->ptMinTrackSize.y = FMinHeight;
          info->ptMaxTrackSize.y = FMaxHeight;
          handled = true;
          return 0;
        }
        break;
      case WM_SHOWWINDOW:
        // A non-zero wParam means the window is being shown, not hidden.
        if (wParam != 0) FormShow();
        break;
      case WM_ACTIVATE:
        // The first activation puts the focus on OK.
        if (LOWORD(wParam) != WA_INACTIVE && !FActivated) {
          FActivated = true;
          SetFocus(FindControl(L"OkBtn")->Handle);
          handled = true;
          return 0;
        }
        break;
      // Posted by FormShow: the whole window is redrawn first so the dialog appears before the
      // slow build, then the actions' update rules run.
      case kCreateDetailsMessage:
        handled = true;
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        CreateDetails();
        FModel.IdleUpdate();
        return 0;
      case WM_DRAWITEM:
        // DrawActionButton returns false for controls that are not action buttons, which then get
        // the default drawing.
        if (DrawActionButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) {
          handled = true;
          return TRUE;
        }
        break;
      case WM_COMMAND:
        // Every handled command is followed by the update rules of the visible actions.
        if (Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam))) {
          handled = true;
          FModel.IdleUpdate();
          return 0;
        }
        break;
      default:
        break;
    }
    return TVemFormLX::HandleMessage(message, wParam, lParam, handled);
  }

  // The base laid the design out at the new dpi; the glyphs, the details'
  // font and the dialog's own layout follow. The model lays the view out
  // again from the design's client height as it was laid out before it
  // showed, collapsed with the message fitted, and expands it again when it
  // is expanded: every size comes from the design at this dpi, none from the
  // sizes at the dpi before, so nothing drifts over a series of changes.
  void DpiChanged(int oldDpi) override {
    TVemFormLX::DpiChanged(oldDpi);
    for (HICON glyph : FGlyphs) DestroyIcon(glyph);
    FGlyphs.clear();
    LoadGlyphs();
    if (FDetailsFont != nullptr) {
      DeleteObject(FDetailsFont);
      FDetailsFont = nullptr;
    }
    CheckDetailsFont();
    // The old dpi's limits are dropped before the client height is reset; the model and
    // FitMessageText set new ones.
    FMinHeight = FMaxHeight = 0;
    // The design's client height at this dpi is the starting point that LayOutAgain expects.
    SetClientHeight(Scale(Design().ClientHeight));
    FModel.LayOutAgain([this] {
      // Before Prepare there is no message to fit.
      if (!FPrepared) return;
      // As in Prepare: the scroll bar the message needs in the design's
      // label narrows what it is measured in.
      UpdateMessageScrollBars();
      FitMessageText(false);
    });
    // The relayout changed the label's size, so its scroll bar is checked again.
    UpdateMessageScrollBars();
  }

  // The form sees every key first: Control+C copies the report, Escape closes.
  bool IsShortCut(const MSG& msg) override {
    if (msg.message == WM_KEYDOWN) {
      // Only Control alone counts: GetKeyState is negative for a pressed key, and Shift and Alt
      // must be up.
      const bool control = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0;
      if (control && msg.wParam == 'C') {
        CopyReportToClipboard();
        MessageBeep(MB_OK);
        return true;
      }
      if (msg.wParam == VK_ESCAPE) {
        // Escape closes the dialog with Cancel.
        SetModalResult(TModalResult::Cancel);
        return true;
      }
    }
    return TVemFormLX::IsShortCut(msg);
  }

 private:
  // --- TExceptionDialogView -------------------------------------------------

  RECT ControlRect(std::wstring_view name) const {
    // The control's screen rectangle is mapped into the dialog's client coordinates; both corners
    // are mapped as two points.
    RECT rect{};
    GetWindowRect(FindControl(name)->Handle, &rect);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  void MoveControl(std::wstring_view name, int left, int top, int width, int height) {
    MoveWindow(FindControl(name)->Handle, left, top, width, height, TRUE);
  }
  int ClientHeight() const override {
    RECT client{};
    GetClientRect(Handle(), &client);
    return client.bottom;
  }
  // The frame is the window height less the client height; e.g. window 414 and client 375 give a
  // frame of 39, so a client height of 400 sets the window to 439.
  void SetClientHeight(int height) override {
    RECT client{};
    GetClientRect(Handle(), &client);
    const int frame = WindowHeight() - client.bottom;
    SetWindowHeight(height + frame);
  }
  int WindowHeight() const override {
    RECT window{};
    GetWindowRect(Handle(), &window);
    return window.bottom - window.top;
  }
  void SetWindowHeight(int height) override {
    RECT window{};
    GetWindowRect(Handle(), &window);
    // Only the height changes; width, position and z-order stay.
    SetWindowPos(Handle(), nullptr, 0, 0, window.right - window.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The limits are only stored here; WM_GETMINMAXINFO applies them.
  void SetWindowHeightLimits(int minHeight, int maxHeight) override {
    FMinHeight = minHeight;
    FMaxHeight = maxHeight;
  }
  int ScreenHeight() const override { return GetSystemMetrics(SM_CYSCREEN); }
  int Bevel1Top() const override { return ControlRect(L"Bevel1").top; }
  int DetailsMemoTop() const override { return ControlRect(L"DetailsMemo").top; }
  void SetDetailsMemoHeight(int height) override {
    const RECT memo = ControlRect(L"DetailsMemo");
    // A negative height is clamped to 0.
    MoveControl(L"DetailsMemo", memo.left, memo.top, memo.right - memo.left, std::max(height, 0));
  }
  void SetDetailsMemoEnabled(bool enabled) override { EnableControl(L"DetailsMemo", enabled); }
  std::wstring DetailsBtnCaption() const override { return ControlText(L"DetailsBtn"); }
  void SetDetailsBtnCaption(const std::wstring& caption) override { SetControlText(L"DetailsBtn", caption); }
  TButtonPlace ActionButtonPlace(TCommunityAction action) const override {
    const RECT rect = ControlRect(ButtonName(action));
    return {rect.left, rect.right - rect.left};
  }
  void SetActionButtonPlace(TCommunityAction action, TButtonPlace place) override {
    const RECT rect = ControlRect(ButtonName(action));
    // Only the left edge and the width change; the top and height stay as they are.
    MoveControl(ButtonName(action), place.Left, rect.top, place.Width, rect.bottom - rect.top);
  }
  void ShowAction(TCommunityAction action, const TActionState& state) override {
    const wchar_t* name = ButtonName(action);
    // Each property is set only when it differs, so an unchanged button is left alone.
    if (ControlText(name) != state.Caption) SetControlText(name, state.Caption);
    if (ControlEnabled(name) != state.Enabled) EnableControl(name, state.Enabled);
    // The button's own visibility: IsWindowVisible is false for all while the dialog is hidden.
    const bool visible = (GetWindowLongPtrW(FindControl(name)->Handle, GWL_STYLE) & WS_VISIBLE) != 0;
    if (visible != state.Visible) ShowControl(name, state.Visible);
    // The button's hint is compared and set as the short part of the action's "short|long" hint.
    if (FindControl(name)->Hint != ShortHint(state.Hint)) SetHint(name, ShortHint(state.Hint));
  }

  // --- Showing ----------------------------------------------------------------

  void FormShow() {
    // CheckCanCreateDetails: nothing more to do once the details exist.
    if (!FModel.FAllowCreateDetails || FModel.FCreateDetailsDone) return;
    MessageBeep(MB_ICONHAND);
    // On the main thread and in the window's own thread the build is posted, so the dialog paints
    // first; otherwise the details are built at once.
    if (FIsMainThread && GetWindowThreadProcessId(Handle(), nullptr) == GetCurrentThreadId()) {
      PostMessageW(Handle(), kCreateDetailsMessage, 0, 0);
      return;
    }
    CreateDetails();
  }

  void LoadGlyphs() {
    // Loads each resource id from IDI_EXCEPTDLG_SEARCH to IDI_EXCEPTDLG_SOLUTION_DISABLED in
    // order; DrawActionButton indexes FGlyphs by this order, each glyph followed by its disabled
    // form.
    const int glyph = Scale(kGlyphSize);
    for (unsigned id = IDI_EXCEPTDLG_SEARCH; id <= IDI_EXCEPTDLG_SOLUTION_DISABLED; ++id)
      FGlyphs.push_back(LoadGlyph(id, glyph));
  }

  void FormPaint(HDC dc) {
    const int size = Scale(32);
    // Loaded with LR_SHARED, so the icon is not destroyed here.
    const HANDLE icon = LoadImageW(nullptr, MAKEINTRESOURCEW(32513), IMAGE_ICON, size, size, LR_SHARED);  // IDI_HAND
    DrawIconEx(dc, Scale(kIconLeft), Scale(kIconTop), static_cast<HICON>(icon), size, size, 0, nullptr,
               DI_NORMAL);
  }

  // --- Layout -------------------------------------------------------------------

  // Text height of one line of the message's font.
  template <class Measure>
  void WithLabelFont(Measure measure) {
    // Selects the label's own font into its DC for `measure`, then puts the previous font back and
    // releases the DC.
    const HWND label = FindControl(L"TextLabel")->Handle;
    const HDC dc = GetDC(label);
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
    measure(dc);
    SelectObject(dc, previous);
    ReleaseDC(label, dc);
  }

  void UpdateMessageScrollBars() {
    const HWND label = FindControl(L"TextLabel")->Handle;
    SIZE wg{};
    // The height of "Wg" serves as one line's height; e.g. 4 lines of 15 pixels need 60, so a
    // client height of 58 shows the scroll bar. The bar is toggled only when its state differs.
    WithLabelFont([&](HDC dc) { GetTextExtentPoint32W(dc, L"Wg", 2, &wg); });
    RECT client{};
    GetClientRect(label, &client);
    const int lines = static_cast<int>(SendMessageW(label, EM_GETLINECOUNT, 0, 0));
    const bool scroll = client.bottom < lines * wg.cy;
    if (((GetWindowLongPtrW(label, GWL_STYLE) & WS_VSCROLL) != 0) != scroll) ShowScrollBar(label, SB_VERT, scroll);
  }

  void AdjustLayout() {
    // The message is fitted with the window centred again, then the details font is chosen.
    FitMessageText(true);
    CheckDetailsFont();
  }

  // Grows the message for its text; `centre`: centred on the screen again
  // at the new height.
  void FitMessageText(bool centre) {
    const HWND label = FindControl(L"TextLabel")->Handle;
    RECT labelClient{};
    GetClientRect(label, &labelClient);
    std::wstring text = ControlText(L"TextLabel");
    std::replace(text.begin(), text.end(), L':', L' ');
    // The text is measured 14 pixels narrower than the label's client area, up to the screen's
    // height; DT_CALCRECT only measures.
    RECT needed{0, 0, labelClient.right - 14, ScreenHeight()};
    WithLabelFont([&](HDC dc) {
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, DT_WORDBREAK | DT_CALCRECT | DT_EDITCONTROL);
    });
    // MessageGrowth weighs the height needed against the label and the screen; 0 or less leaves
    // every control where it is.
    const int delta = MessageGrowth({.Needed = needed.bottom - needed.top,
                                     .LabelClientHeight = labelClient.bottom,
                                     .FullHeight = FModel.FullHeight(),
                                     .Bevel1Top = Bevel1Top(),
                                     .WindowHeight = WindowHeight(),
                                     .ScreenHeight = ScreenHeight(),
                                     .DetailsMemoLeft = ControlRect(L"DetailsMemo").left});
    if (delta <= 0) return;
    // Every control below the message moves down by delta, and the label grows by the same amount.
    for (const wchar_t* name :
         {L"DetailsBtn", L"EmailBtn", L"ReportBtn", L"SearchBtn", L"OkBtn", L"Bevel1", L"DetailsMemo"}) {
      const RECT rect = ControlRect(name);
      MoveControl(name, rect.left, rect.top + delta, rect.right - rect.left, rect.bottom - rect.top);
    }
    const RECT labelRect = ControlRect(L"TextLabel");
    MoveControl(L"TextLabel", labelRect.left, labelRect.top, labelRect.right - labelRect.left,
                labelRect.bottom - labelRect.top + delta);
    // The maximum is raised and the minimum kept at or below it before the window grows;
    // afterwards the model's collapsed height fixes both limits.
    FMaxHeight = WindowHeight() + delta;
    FMinHeight = std::min(FMinHeight, FMaxHeight);
    SetWindowHeight(WindowHeight() + delta);
    FModel.Grow(delta);
    FMinHeight = FMaxHeight = FModel.NonDetailsHeight();
    if (!centre) return;
    RECT window{};
    GetWindowRect(Handle(), &window);
    // Only the vertical position changes: the window is centred on the screen height at its new
    // size.
    SetWindowPos(Handle(), nullptr, window.left, (ScreenHeight() - (window.bottom - window.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // "Lucida Console", else "Courier New", else the dialog's own font.
  void CheckDetailsFont() {
    // Lucida Console is the design's font, so nothing changes when it is installed.
    if (FontInstalled(L"Lucida Console")) return;
    const HWND memo = FindControl(L"DetailsMemo")->Handle;
    if (FontInstalled(L"Courier New")) {
      LOGFONTW font{};
      // A copy of the memo's current font with only the face name changed; FDetailsFont keeps it
      // until the destructor or DpiChanged deletes it.
      GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(memo, WM_GETFONT, 0, 0)), sizeof font, &font);
      lstrcpynW(font.lfFaceName, L"Courier New", LF_FACESIZE);
      FDetailsFont = CreateFontIndirectW(&font);
      SendMessageW(memo, WM_SETFONT, reinterpret_cast<WPARAM>(FDetailsFont), TRUE);
    } else {
      SendMessageW(memo, WM_SETFONT, SendMessageW(Handle(), WM_GETFONT, 0, 0), TRUE);
    }
  }

  // --- Details ------------------------------------------------------------------

  TVemStringList DetailsLines() const {
    // The memo's current text split into lines.
    TVemStringList lines;
    lines.SetText(ControlText(L"DetailsMemo"));
    return lines;
  }

  // Walks from the control focused before the dialog up its parents: each child is recorded with
  // its window class and, when its form lists it, its design name; the walk ends at a form's own
  // window, recorded by class and name, at the first window without WS_CHILD, or at a handle that
  // no longer exists.
  std::vector<TActiveControl> ActiveControls() const {
    std::vector<TActiveControl> controls;
    for (HWND window = FLastActiveControl; window != nullptr && IsWindow(window); window = GetParent(window)) {
      TForm* form = FindForm(window);
      if (form != nullptr && form->Handle() == window) {
        controls.push_back({form->ClassChain().front(), form->Name()});
        break;
      }
      wchar_t className[128] = {};
      // Class names longer than 127 characters are cut.
      GetClassNameW(window, className, 128);
      TActiveControl control{className, L""};
      if (form != nullptr)
        for (const TControlWindow& entry : form->Controls())
          if (entry.Handle == window) control.Name = entry.Name;
      controls.push_back(control);
      if ((GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) == 0) break;
    }
    return controls;
  }

  // The hourglass and the memo's redraw are switched off during the build; finish restores them
  // and re-enables OK and Details both on success and before an exception is passed on.
  void CreateDetails() {
    UserInterface& screen = Current<UserInterface>();
    screen.SetScreenCursor(crHourGlass);
    const HWND memo = FindControl(L"DetailsMemo")->Handle;
    SendMessageW(memo, WM_SETREDRAW, FALSE, 0);
    auto finish = [&] {
      SendMessageW(memo, WM_SETREDRAW, TRUE, 0);
      InvalidateRect(memo, nullptr, TRUE);
      EnableControl(L"OkBtn", true);
      EnableControl(L"DetailsBtn", true);
      SetFocus(FindControl(L"OkBtn")->Handle);
      screen.SetScreenCursor(crDefault);
    };
    try {
      // The build starts from the memo's current lines; BuildDetails runs only when there is an
      // exception.
      TVemStringList lines = DetailsLines();
      TReportSubject subject;
      subject.Exception = FException;
      subject.ActiveControls = ActiveControls();
      if (FException != nullptr) BuildDetails(subject, lines);
      SetControlText(L"DetailsMemo", lines.Text());
      // The caret goes to the start, so the memo shows the top of the details.
      SendMessageW(memo, EM_SETSEL, 0, 0);
      SendMessageW(memo, EM_SCROLLCARET, 0, 0);
      MarkDetailsCreated();
    } catch (...) {
      finish();
      throw;
    }
    finish();
  }

  // FReportLogged makes OnLogError run at most once per dialog, however often the details are
  // marked created.
  void MarkDetailsCreated() {
    FModel.FCreateDetailsDone = true;
    if (FModel.FReportLogged) return;
    FModel.FReportLogged = true;
    if (const TLogErrorHook& hook = ExceptionDialogHooks().OnLogError)
      hook(FException_Class, ControlText(L"TextLabel"), ControlText(L"DetailsMemo"), FException_Method,
           FException_Unit);
  }

  // The dialog is collapsed or expanded first, then the details are built once; EAbort passes on,
  // any other failure marks them done and puts the failure's lines in the memo, so the next click
  // does not try again.
  void DetailsBtnClick() {
    FModel.SetDetailsVisible(!FModel.DetailsVisible());
    FModel.FAllowCreateDetails = true;
    if (FModel.FCreateDetailsDone) return;
    try {
      CreateDetails();
    } catch (const EAbort&) {
      throw;
    } catch (const std::exception& e) {
      FModel.FCreateDetailsDone = true;
      TVemStringList lines = DetailsLines();
      AddDetailsGenerationError(lines, e);
      SetControlText(L"DetailsMemo", lines.Text());
    }
  }

  // --- Clipboard and menu -----------------------------------------------------------

  void CopyReportToClipboard() {
    // The message and the details go to the clipboard as Unicode text; when the clipboard cannot
    // be opened nothing happens.
    const std::wstring text = GetReportText(ControlText(L"TextLabel"), ControlText(L"DetailsMemo"));
    if (!OpenClipboard(Handle())) return;
    EmptyClipboard();
    // The terminator is counted: 10 characters take 22 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
      std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
      GlobalUnlock(memory);
      // On success the clipboard owns the memory; only on failure is it freed here.
      if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
    }
    CloseClipboard();
  }

  // The text box the edit actions work on: the focused one, else the one the
  // menu was opened over.
  HWND EditTarget() const {
    // The focused text box when one of the two has the focus, else the one the menu was opened
    // over.
    const HWND focus = GetFocus();
    for (const wchar_t* name : {L"TextLabel", L"DetailsMemo"})
      if (FindControl(name)->Handle == focus) return focus;
    return FMenuEdit;
  }

  void VemPopupMenu1Popup(HWND edit, LPARAM position) {
    FMenuEdit = edit;
    // The coordinates are cast to short because screen positions can be negative on multi-monitor
    // desktops.
    POINT at{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    // -1 means the menu was opened from the keyboard, so it opens 4 pixels inside the text box's
    // top-left corner.
    if (position == -1) {
      RECT rect{};
      GetWindowRect(edit, &rect);
      at = {rect.left + 4, rect.top + 4};
    }
    // ThisTraceAction's update rule: visible while Control is held.
    const bool thisTraceVisible = IsKeyDown(kVkControl);
    const HMENU menu = CreatePopupMenu();
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Copy is greyed when the text box has no selection.
    AppendMenuW(menu, MF_STRING | (start != end ? 0 : MF_GRAYED), kCopyCommand,
                (L"&" + Text(TExceptDlgText::Copy) + L"\tCtrl+C").c_str());
    AppendMenuW(menu, MF_STRING, kSelectAllCommand, (Text(TExceptDlgText::SelectAll) + L"\tCtrl+A").c_str());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kNotepadCommand, Text(TExceptDlgText::LaunchInNotepad).c_str());
    if (thisTraceVisible)
      AppendMenuW(menu, MF_STRING | (FThisTraceUsed ? MF_GRAYED : 0), kThisTraceCommand,
                  Text(TExceptDlgText::HowDidIGetHere).c_str());
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, Handle(), nullptr));
    DestroyMenu(menu);
    // A menu choice goes to Command without a control, so the id switch below handles it.
    if (chosen != 0) Command(chosen, 0, nullptr);
  }

  // --- Actions ----------------------------------------------------------------------

  bool Command(unsigned id, unsigned code, HWND control) {
    // With a control only BN_CLICKED from the four buttons counts; without one, the ids of the
    // context menu do.
    if (control != nullptr) {
      if (code != BN_CLICKED) return false;
      if (control == FindControl(L"DetailsBtn")->Handle) {
        DetailsBtnClick();
      } else if (control == FindControl(L"SearchBtn")->Handle) {
        SearchActionExecute();
      } else if (control == FindControl(L"ReportBtn")->Handle) {
        ReportActionExecute();
      } else if (control == FindControl(L"EmailBtn")->Handle) {
        EmailActionExecute();
      } else {
        return false;
      }
      return true;
    }
    switch (id) {
      case kCopyCommand:
        if (HWND edit = EditTarget()) SendMessageW(edit, WM_COPY, 0, 0);
        return true;
      case kSelectAllCommand:
        if (HWND edit = EditTarget()) SendMessageW(edit, EM_SETSEL, 0, -1);
        return true;
      case kNotepadCommand: NotepadActionExecute(); return true;
      case kThisTraceCommand: ThisTraceActionExecute(); return true;
      default: return false;
    }
  }

  void SearchActionExecute() {
    // The search address is opened first, then the model records the use.
    ShellOpenUrlChecked(FModel.SearchUrl());
    FModel.SearchUsed();
  }

  void ReportActionExecute() {
    // The form is edited in the memo input; cancelling ends the action with nothing sent.
    std::wstring form = ReportFormText(ControlText(L"TextLabel"));
    if (!MemoInputQuery(Text(TExceptDlgText::ReportLong), Text(TExceptDlgText::ReportPrompt), form, false, false))
      return;
    // The details are built first, so the report hook receives them.
    if (!FModel.FCreateDetailsDone) {
      FModel.FAllowCreateDetails = true;
      CreateDetails();
    }
    if (const TReportToCommunityHook& hook = ExceptionDialogHooks().OnReportToCommunity)
      hook(ControlText(L"TextLabel"), form, ControlText(L"DetailsMemo"));
    // The confirmation shows whether or not a report hook is installed.
    MessageBoxW(Handle(), Text(TExceptDlgText::Reported).c_str(), ApplicationTitle().c_str(), MB_OK);
    // Report and Email are disabled after a report went out.
    FModel.ReportSent();
  }

  void EmailActionExecute() {
    std::wstring form = ReportFormText(ControlText(L"TextLabel"));
    if (!MemoInputQuery(Text(TExceptDlgText::EmailLong), Text(TExceptDlgText::EmailPrompt), form, false, false))
      return;
    // When the mail client is cancelled, MailErrorReport raises, so ReportSent runs only after a
    // message went out.
    MailErrorReport(ControlText(L"TextLabel"), form, DetailsLines());
    FModel.ReportSent();
  }

  void NotepadActionExecute() { OpenDetailsInTextEditor(DetailsLines()); }

  void ThisTraceActionExecute() {
    // The trace is added to the details at most once.
    if (FThisTraceUsed) return;
    SetControlText(L"DetailsMemo", AppendThisTrace(DetailsLines(), FThisTrace));
    FThisTraceUsed = true;
    MessageBoxW(Handle(), Text(TExceptDlgText::DetailsAdded).c_str(), ApplicationTitle().c_str(), MB_OK);
  }

  void DetailsMemoDblClick() {
    // Only a double click with Shift held opens the details in the text editor.
    if (IsKeyDown(VK_SHIFT)) NotepadActionExecute();
  }

  // --- The image buttons --------------------------------------------------------------

  bool DrawActionButton(const DRAWITEMSTRUCT& item) {
    // Glyph indices: Search 0, or 6 with a solution found; Report 2; Email 4; a disabled button
    // takes the next index.
    int glyph = -1;
    if (item.hwndItem == FindControl(L"SearchBtn")->Handle) glyph = FSolution ? 6 : 0;
    if (item.hwndItem == FindControl(L"ReportBtn")->Handle) glyph = 2;
    if (item.hwndItem == FindControl(L"EmailBtn")->Handle) glyph = 4;
    if (glyph < 0) return false;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    const HDC dc = item.hDC;
    RECT rect = item.rcItem;
    // The frame is drawn pushed while the button is held down.
    DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | ((item.itemState & ODS_SELECTED) ? DFCS_PUSHED : 0));
    const std::wstring caption = WindowText(item.hwndItem);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
    RECT textRect{0, 0, 0, 0};
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &textRect, DT_CALCRECT | DT_SINGLELINE);
    const int size = Scale(kGlyphSize);
    const int gap = Scale(4);
    // Glyph, gap and text are centred as one block, but not nearer the left edge than 4 pixels;
    // e.g. a 112-pixel button with glyph 24, gap 4 and text 50 gives a block of 78 and a left of
    // max(4, 17) = 17.
    const int width = size + gap + textRect.right;
    // A pressed button's content moves one pixel right and down.
    const int pushed = (item.itemState & ODS_SELECTED) ? 1 : 0;
    const int left = std::max(rect.left + Scale(4), (rect.left + rect.right - width) / 2) + pushed;
    const int middle = (rect.top + rect.bottom) / 2 + pushed;
    DrawIconEx(dc, left, middle - size / 2, FGlyphs[static_cast<std::size_t>(glyph + (disabled ? 1 : 0))], size,
               size, 0, nullptr, DI_NORMAL);
    RECT label{left + size + gap, rect.top + pushed, rect.right - Scale(4), rect.bottom + pushed};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    SelectObject(dc, previous);
    if ((item.itemState & ODS_FOCUS) != 0) {
      RECT focus = rect;
      InflateRect(&focus, -Scale(4), -Scale(4));
      DrawFocusRect(dc, &focus);
    }
    return true;
  }

  // The text boxes' context menu and the details' double click.
  static LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    // Exceptions are caught and shown here, since they must not leave the window procedure.
    auto* dialog = reinterpret_cast<TVemExceptionDialog*>(data);
    try {
      if (message == WM_CONTEXTMENU) {
        dialog->VemPopupMenu1Popup(edit, lParam);
        dialog->FModel.IdleUpdate();
        return 0;
      }
      if (message == WM_LBUTTONDBLCLK && edit == dialog->FindControl(L"DetailsMemo")->Handle) {
        // The edit's default double-click handling runs first, then the Shift check.
        const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
        dialog->DetailsMemoDblClick();
        return result;
      }
      // The subclass is removed when the edit is destroyed; the message still goes on to
      // DefSubclassProc.
      if (message == WM_NCDESTROY) RemoveWindowSubclass(edit, EditProc, kEditSubclassId);
    } catch (...) {
      ShowCurrentException();
      return 0;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
  }

  // The model only stores the view's reference at construction; it calls the view from FormCreate
  // on.
  TExceptionDialogModel FModel{static_cast<TExceptionDialogView&>(*this)};
  bool FPrepared = false;
  bool FIsMainThread = false;
  HWND FLastActiveControl = nullptr;
  std::wstring FThisTrace;
  bool FThisTraceUsed = false;
  const std::exception* FException = nullptr;
  std::wstring FException_Class, FException_Unit, FException_Method;
  // Zero means no limits; WM_GETMINMAXINFO then leaves the tracking sizes alone.
  int FMinHeight = 0, FMaxHeight = 0;
  std::vector<HICON> FGlyphs;
  HFONT FDetailsFont = nullptr;
  HWND FMenuEdit = nullptr;
  // Selects the solution glyph for the search button.
  bool FSolution = false;
  // The focus is put on OK at the first activation only.
  bool FActivated = false;
};

// Create builds the window from its design and runs FormCreate; Construct then adds the button
// texts and the trace. ShowErrorReport calls this as the dialog factory.
std::unique_ptr<TExceptionReportDialog> CreateExceptionDialog() {
  auto dialog = std::make_unique<TVemExceptionDialog>();
  dialog->Create();
  dialog->Construct();
  return dialog;
}

}  // namespace

// Sizes are in design pixels: the action buttons share a row at top 95, and the details memo and
// Bevel1 both start at 136, below it.
FormDesign ExceptionDialogDesign() {
  FormDesign design;
  design.ClassName = kExceptionDialogClassName;
  design.ClientWidth = 574;
  design.ClientHeight = 375;
  design.BorderStyle = FormBorderStyle::Dialog;
  design.Icons = {.SystemMenu = true, .Minimize = false, .Maximize = false};
  design.Position = FormPosition::ScreenCenter;
  design.Font = {L"MS Shell Dlg 2", 11, kDefaultColor};

  using K = ControlKind;
  ControlDesign details = MakeControlDesign(K::Button, L"DetailsBtn", 7, 95, 100, 35,
                                            {IDS_EXCEPTDLG_DETAILS, L"&Details"});
  ControlDesign ok = MakeControlDesign(K::Button, L"OkBtn", 467, 95, 100, 35, {IDS_EXCEPTDLG_OK, L"OK"});
  ok.Default = true;
  ok.ModalResult = TModalResult::OK;
  ControlDesign memo = MakeControlDesign(K::MultiLineEdit, L"DetailsMemo", 7, 136, 560, 233);
  memo.HasFont = true;
  memo.Font = {L"Lucida Console", 11, kDefaultColor};
  ControlDesign bevel = MakeControlDesign(K::Bevel, L"Bevel1", 0, 136, 434, 1);
  // The bevel stays hidden; the layout uses only its top.
  bevel.Visible = false;
  // In tab order: the message, Details, Email, OK, the details, Report, Search.
  design.Controls = {
      MakeControlDesign(K::MultiLineEdit, L"TextLabel", 58, 20, 509, 61),
      details,
      MakeControlDesign(K::Button, L"EmailBtn", 349, 95, 112, 35, {IDS_EXCEPTDLG_EMAIL, L"Email"}),
      ok,
      memo,
      MakeControlDesign(K::Button, L"ReportBtn", 231, 95, 112, 35, {IDS_EXCEPTDLG_REPORT, L"Report"}),
      MakeControlDesign(K::Button, L"SearchBtn", 113, 95, 112, 35, {IDS_EXCEPTDLG_SEARCH, L"Search"}),
      bevel,
  };
  return design;
}

// The designs are registered before the factory and the show-exception routine are installed, so
// the first exception can find the dialog's design.
void InitializeVemTrxExceptDlg() {
  RegisterFormDesign(ExceptionDialogDesign());
  RegisterFormDesign(MemoInputQueryFormDesign());
  SetExceptionDialogFactory(CreateExceptionDialog);
  InstallExceptionDialog();
}

// The dialog is uninstalled before its factory, strings and designs are cleared.
void FinalizeVemTrxExceptDlg() {
  UninstallExceptionDialog();
  SetExceptionDialogFactory(nullptr);
  SetCommunitySearchUrl(L"");
  SetSupportEmailAddress(L"");
  UnregisterFormDesign(kMemoInputQueryClassName);
  UnregisterFormDesign(kExceptionDialogClassName);
}

}  // namespace ostrevin
