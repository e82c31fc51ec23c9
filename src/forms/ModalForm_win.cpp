// ModalForm_win.cpp - TVemFormLX, the framework's form base class (part of VemLXForms).
#include "forms/ModalForm_win.h"

#include <algorithm>
#include <utility>

#include "core/Exceptions.h"

namespace ostrevin {

namespace {

// Set after the first restyle. FinalizeVemLXForms clears it, so a later start restyles the
// application window again.
bool gApplicationWindowRestyled = false;

// The application's hidden window never shows a task-bar button.
void RestyleApplicationWindowOnce() {
  // This runs on every form's WM_SHOWWINDOW, so the flag limits the style change to the first one
  // seen once an application exists.
  if (gApplicationWindowRestyled || !HasApplication()) return;
  gApplicationWindowRestyled = true;
  HWND window = Application().Handle();
  const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
  SetWindowLongPtrW(window, GWL_EXSTYLE, (exStyle & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW)) | WS_EX_TOOLWINDOW);
}

// uxtheme.dll is looked up only if it is already loaded. When it or IsAppThemed is absent, the
// window counts as unthemed.
bool IsThemeActive() {
  using IsAppThemedFunction = BOOL(WINAPI*)();
  HMODULE theme = GetModuleHandleW(L"uxtheme.dll");
  if (theme == nullptr) return false;
  auto isAppThemed = reinterpret_cast<IsAppThemedFunction>(
      reinterpret_cast<void*>(GetProcAddress(theme, "IsAppThemed")));
  return isAppThemed != nullptr && isAppThemed();
}

}  // namespace

// StartModal and StopModal share this check, so both refuse the same forms before changing any
// state.
void TVemFormLX::CheckModalAllowed() const {
  if (HasApplication() && Application().MainForm() == this)
    throw EVemInternalError(L"Internal Error: This operation is not valid for a main or MDI form.");
  if (FTaskBarButton)
    throw EVemInternalError(L"Internal Error: This operation is not valid for a form with a TaskBar button.");
}

void TVemFormLX::StartModal() {
  CheckModalAllowed();
  if (Visible()) throw EInvalidOperation(L"Cannot make a visible window modal");
  if (!IsWindowEnabled(Handle())) throw EVemGeneralError(L"Cannot make a disabled window modal");
  if (FParentForm != nullptr)
    throw EVemInternalError(L"Internal Error: StartModal cannot be used with a parented form.");
  // Recorded before the other windows are disabled, so that StopModal can hand the activation
  // back.
  SaveActiveWindow = GetActiveWindow();
  WindowList = DisableThreadWindows(Handle());
  FModal = true;
  Show();
}

void TVemFormLX::StopModal() {
  CheckModalAllowed();
  // If another window took the activation during the modal phase, the saved window is dropped
  // instead of being reactivated over it.
  if (GetActiveWindow() != Handle()) SaveActiveWindow = nullptr;
  Hide();
  FModal = false;
  // std::exchange empties the list, so a second StopModal has nothing left to enable.
  EnableWindows(std::exchange(WindowList, {}));
  if (SaveActiveWindow != nullptr) {
    // The saved window may have been destroyed meanwhile.
    if (IsWindow(SaveActiveWindow)) SetActiveWindow(SaveActiveWindow);
    SaveActiveWindow = nullptr;
  }
}

TModalResult TVemFormLX::ShowModal() {
  // Clearing the result first keeps a result left over from an earlier showing from ending the
  // loop at once.
  SetModalResult(TModalResult::None);
  StartModal();
  FInModalLoop = true;
  try {
    while (ModalResult() == TModalResult::None) {
      MSG msg;
      // PM_NOREMOVE leaves WM_QUIT queued for the outer loop.
      if (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) {
        SetModalResult(TModalResult::Cancel);
        break;
      }
      // One message at a time: the first result set ends the loop. The wait
      // ends on any message in the queue, also one a peek has already seen
      // (WaitMessage would sleep on it). A message sent from another thread
      // or process is handled inside the peek and may set the result there,
      // with nothing left in the queue to wake the wait.
      if (!Application().ProcessMessage() && ModalResult() == TModalResult::None)
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
  } catch (...) {
    // On an exception the modal state is undone in the same way before rethrowing, so the other
    // windows are not left disabled.
    FInModalLoop = false;
    StopModal();
    throw;
  }
  FInModalLoop = false;
  StopModal();
  return ModalResult();
}

bool TVemFormLX::IsShortCut(const MSG& msg) {
  if (TForm::IsShortCut(msg)) return true;
  if (msg.message != WM_KEYDOWN) return false;
  // GetKeyState is negative while a key is held. Ctrl together with Shift or Alt is not handled
  // here.
  const bool onlyCtrl = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0;
  if (!onlyCtrl) return false;
  HWND focus = GetFocus();
  switch (msg.wParam) {
    case 'X':
    case 'C':
    case 'V':
      if (focus == nullptr) return false;
      SendMessageW(focus, msg.wParam == 'X' ? WM_CUT : msg.wParam == 'C' ? WM_COPY : WM_PASTE, 0, 0);
      return true;
    case 'Z':
      // The key counts as handled only when the control reports a successful undo with a non-zero
      // result.
      return focus != nullptr && SendMessageW(focus, EM_UNDO, 0, 0) != 0;
    case 'A': {
      // A plain edit control, or the edit part of a combo box.
      wchar_t className[32] = {};
      // The comparison ignores case, and a longer class name is cut at 31 characters, so only a
      // class named exactly Edit matches.
      if (focus == nullptr || GetClassNameW(focus, className, 32) == 0 || lstrcmpiW(className, L"Edit") != 0)
        return false;
      // A start of 0 and an end of -1 select the whole text.
      SendMessageW(focus, EM_SETSEL, 0, -1);
      return true;
    }
    default:
      return false;
  }
}

LRESULT TVemFormLX::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  switch (message) {
    case WM_ACTIVATE:
      // Activating a disabled form, for example one behind a modal form, brings the application
      // window to the foreground.
      if (LOWORD(wParam) != WA_INACTIVE && !IsWindowEnabled(Handle()) && HasApplication())
        SetForegroundWindow(Application().Handle());
      break;
    case WM_SETCURSOR:
      // HIWORD of lParam is the mouse message behind the cursor request, so a left click on a
      // disabled form does the same as activating it.
      if (HIWORD(lParam) == WM_LBUTTONDOWN && !IsWindowEnabled(Handle()) && HasApplication())
        SetForegroundWindow(Application().Handle());
      break;
    case WM_SHOWWINDOW:
      RestyleApplicationWindowOnce();
      break;
    case WM_CLOSE:
      // Outside ShowModal the close goes on as usual. Inside it, the window is kept, and only an
      // unset result becomes Cancel.
      if (!FInModalLoop) break;
      handled = true;
      if (ModalResult() == TModalResult::None) SetModalResult(TModalResult::Cancel);
      return 0;
    case WM_SETICON: {
      handled = true;
      // The default handling sets the icon first. A themed frame is then fully redrawn so that it
      // shows the new icon.
      const LRESULT result = DefaultHandling(message, wParam, lParam);
      if (IsThemeActive())
        RedrawWindow(Handle(), nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
      return result;
    }
    default:
      break;
  }
  return TForm::HandleMessage(message, wParam, lParam, handled);
}

void InitializeVemLXForms() {
  Application().MainFormOnTaskBar = true;
  Application().ModalPopupModeAuto = true;
}

void FinalizeVemLXForms() { gApplicationWindowRestyled = false; }

}  // namespace ostrevin
