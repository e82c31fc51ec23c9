// PlainForm_win.h - the application object and the plain form: thin HWND wrappers (part of VemForms).
//
// One static window procedure finds the form (stored at WM_NCCREATE from
// CREATESTRUCT::lpCreateParams) and calls its virtual message handler. A
// form is created in two steps, so that its design is looked up through the
// class chain of the most derived class:
//
//   auto form = CreateForm<TForm1>();       // reads the "TForm1" design, runs FormCreate
//   Application().SetMainForm(form.get());
//   Application().Run();
//
// Sizes of the design are at 96 dpi. A form scales them by its own dpi
// (WindowDpi when it is made, platform/Dpi_win.h; the environment variable
// OSTREVIN_DPI overrides it, to try other scales). When the window moves to
// a screen of another dpi, WM_DPICHANGED gives the form that dpi: the window
// takes the rectangle the system suggests, the fonts are made again at the
// new size and the controls are placed again from their design, so that a
// form that goes back to its first dpi has its first layout again. A form
// that lays itself out further does it again in DpiChanged.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/FormDesign.h"
#include "platform/Dpi_win.h"
#include "platform/WinApi_win.h"

namespace ostrevin {

class TForm;

// The text of a design: its string resource, else its literal.
std::wstring ResolveDesignText(const DesignText& text);

// A window's text: a control's caption or contents, a form's caption.
std::wstring WindowText(HWND window);

// Disables the calling thread's visible, enabled top-level windows other
// than `except` and returns them, for EnableWindows.
std::vector<HWND> DisableThreadWindows(HWND except);
// Enables the windows again; those that no longer exist are skipped.
void EnableWindows(const std::vector<HWND>& windows);

class TApplication {
 public:
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The application's own window: hidden, created with the object.
  HWND Handle() const noexcept { return FHandle; }
  TForm* MainForm() const noexcept { return FMainForm; }
  // The main form ends the message loop when it is closed.
  void SetMainForm(TForm* form) noexcept { FMainForm = form; }
  bool MainFormOnTaskBar = true;
  bool ModalPopupModeAuto = true;

  // Runs the message loop until the main form is closed.
  void Run();
  // Handles the messages waiting in the queue and returns.
  void ProcessMessages();
  // Handles one waiting message; false when there was none, or it was the
  // quit message, which is put back for the loop that ends the program.
  bool ProcessMessage();
  // The forms that exist, oldest first.
  const std::vector<TForm*>& Forms() const noexcept { return FForms; }

  // A hook sees every message of the application's window first; it never
  // consumes one. Returns an id for UnhookMainWindow.
  int HookMainWindow(std::function<void(UINT, WPARAM, LPARAM)> hook);
  void UnhookMainWindow(int id);

  // Sees every message the loop takes from the queue before it is
  // dispatched; it may change the message, and a message it marks handled
  // is not dispatched. Empty: none.
  std::function<void(MSG& message, bool& handled)> OnMessage;

 private:
  friend class TForm;
  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
  bool DispatchShortCut(MSG& msg);
  void Dispatch(MSG& msg);

  HWND FHandle = nullptr;
  TForm* FMainForm = nullptr;
  std::vector<TForm*> FForms;
  std::vector<std::pair<int, std::function<void(UINT, WPARAM, LPARAM)>>> FHooks;
  int FNextHookId = 1;
};

// The process's application object; it exists between InitializeApplication
// and FinalizeApplication (the start-up table calls them).
TApplication& Application();
bool HasApplication() noexcept;
void InitializeApplication();
void FinalizeApplication();

// A control of a form, created from its design.
struct TControlWindow {
  std::wstring Name;
  HWND Handle = nullptr;
  ControlDesign Design;
  // A spin edit's arrows.
  HWND Partner = nullptr;
  // The tooltip shown over the control; empty: none.
  std::wstring Hint;
  // A page control's active page (a TabSheet's name).
  std::wstring ActivePage;
};

class TForm {
 public:
  TForm();
  virtual ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  // Reads the design of the first class of ClassChain that has one, creates
  // the window and its controls, then runs FormCreate. A missing design
  // raises EResNotFound "Resource %s not found" with the class name.
  virtual void Create();
  // Creates the window without a design.
  void CreateNew();

  // The form's class followed by its base classes, most derived first.
  virtual std::vector<std::wstring> ClassChain() const { return {L"TForm"}; }

  HWND Handle() const noexcept { return FHandle; }
  bool HandleAllocated() const noexcept { return FHandle != nullptr; }
  const std::wstring& Name() const noexcept { return FName; }
  const FormDesign& Design() const noexcept { return FDesign; }
  const std::vector<TControlWindow>& Controls() const noexcept { return FControls; }
  // The dpi the form is laid out for, and a 96-dpi size at that dpi.
  int Dpi() const noexcept { return FDpi; }
  int Scale(int value96) const { return ScaleToDpi(value96, FDpi); }
  // The control of that name; null when there is none.
  TControlWindow* FindControl(std::wstring_view name);
  const TControlWindow* FindControl(std::wstring_view name) const;

  bool Visible() const;
  void Show();
  void Hide();
  void Close();

  // Keyboard shortcuts of the form; true when the key was consumed. Escape
  // presses the design's cancel button and Enter its default button, except
  // in a multi-line edit that wants Return, where Enter is a line break.
  virtual bool IsShortCut(const MSG& msg);

  // Gives the control `curName` the name `newName`, after ValidateRename.
  void RenameControl(std::wstring_view curName, std::wstring_view newName);

  // How a modal show ends: a button whose design carries a result sets it
  // when it is clicked; None keeps the form open.
  TModalResult ModalResult() const noexcept { return FModalResult; }
  void SetModalResult(TModalResult result) noexcept { FModalResult = result; }

  // Controls by name. A name the form has no control of raises
  // EComponentError "Component %s not found".
  bool Checked(std::wstring_view name) const;
  // Sets a check box's state; no click is reported.
  void SetChecked(std::wstring_view name, bool checked);
  std::wstring ControlText(std::wstring_view name) const;
  void SetControlText(std::wstring_view name, std::wstring_view text);
  // Enables the control, and a spin edit's arrows with it.
  void EnableControl(std::wstring_view name, bool enabled);
  bool ControlEnabled(std::wstring_view name) const;
  void ShowControl(std::wstring_view name, bool visible);
  // The colour of the control's text, 0x00BBGGRR (kDefaultColor: the
  // platform's).
  void SetControlTextColor(std::wstring_view name, std::uint32_t color);
  // A spin edit's number: its text read with ReadSpinValue within its bounds.
  int SpinValue(std::wstring_view name) const;
  // Shows the value kept within the spin edit's bounds.
  void SetSpinValue(std::wstring_view name, int value);
  // The tooltip shown over the control.
  void SetHint(std::wstring_view name, std::wstring_view hint);

  // Pages of a page control, named by their TabSheet. A page that is not
  // visible has no tab; when the active page is hidden, the first visible
  // page of its page control becomes active.
  void SetPageVisible(std::wstring_view sheet, bool visible);
  bool PageVisible(std::wstring_view sheet) const;
  void SetActivePage(std::wstring_view sheet);
  // The active page of a page control; "" when no page is visible.
  std::wstring ActivePage(std::wstring_view pageControl) const;

 protected:
  // Runs once the window and its controls exist.
  virtual void FormCreate() {}
  // Reads the design's further properties; runs before FormCreate.
  virtual void ReadDesignProperties(const FormDesign&) {}
  // Raises EComponentError "A component named %s already exists" when
  // another control has the new name.
  virtual void ValidateRename(TControlWindow* component, std::wstring_view curName, std::wstring_view newName);
  // The form's messages. Set `handled` to keep the default handling away.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  LRESULT DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam);

  // Window styles of the design; a derived form may adjust them.
  virtual DWORD WindowStyle() const;
  virtual DWORD WindowExStyle() const;
  virtual HWND OwnerWindow() const;

  // Runs once the form has taken a new dpi (Dpi()) and laid its design out
  // again; `oldDpi` is the one before.
  virtual void DpiChanged(int oldDpi) { (void)oldDpi; }
  // Takes `dpi`: the window moves to `frame` (screen coordinates), then the
  // fonts, the controls and the pictures follow the design at that dpi and
  // DpiChanged runs. WM_DPICHANGED calls it with the suggested rectangle.
  void ApplyDpi(int dpi, const RECT& frame);

 private:
  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
  void CreateWindowFromDesign();
  void CreateControls();
  HFONT FontFor(const FontDesign& font);
  LRESULT ColorControl(UINT message, HDC dc, HWND control);
  void CreateControl(const ControlDesign& design, int id);
  // Fonts, places and pictures of the controls as the design gives them at
  // the form's dpi.
  void LayOutControls();
  // The window's small and large icons at the form's dpi.
  void SetIconsForDpi();
  // The picture of a picture control at its size; null when it has none.
  HANDLE LoadPicture(const ControlDesign& design) const;
  static void DestroyPicture(HANDLE image, UINT type);
  TControlWindow& ControlNamed(std::wstring_view name);
  const TControlWindow& ControlNamed(std::wstring_view name) const;
  // Shows the tabs and the active page of the page control.
  void RefreshPages(TControlWindow& pageControl);
  void PageSelected(HWND pageControl);

  HWND FHandle = nullptr;
  std::wstring FName;
  FormDesign FDesign;
  std::vector<TControlWindow> FControls;
  std::vector<HFONT> FFonts;
  HBRUSH FBackground = nullptr;
  struct TPicture {
    HWND Control;
    HANDLE Image;
    UINT Type;
  };
  std::vector<TPicture> FImages;
  HWND FToolTip = nullptr;
  TModalResult FModalResult = TModalResult::None;
  int FDpi = kDesignDpi;
  HICON FIcons[2] = {};  // the window's small and large icon
};

// Creates the form and runs its creation (design, window, FormCreate).
template <class F, class... Args>
std::unique_ptr<F> CreateForm(Args&&... args) {
  auto form = std::make_unique<F>(std::forward<Args>(args)...);
  form->Create();
  return form;
}

// The form whose window is `window` or an ancestor of it; null when none.
TForm* FindForm(HWND window);

}  // namespace ostrevin
