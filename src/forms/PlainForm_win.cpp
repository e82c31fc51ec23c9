// PlainForm_win.cpp - the application object and the plain form: thin HWND wrappers (part of VemForms).
#include "forms/PlainForm_win.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "core/ExceptionDisplay.h"
#include "core/Format.h"
#include "core/TextCompare.h"
#include "platform/RaiseMonitor.h"
#include "core/Exceptions.h"
#include "platform/Ports.h"
#include "platform/UserInterface.h"

namespace ostrevin {

namespace {

// Name of the window class registered for the application's hidden window. It is registered once,
// in the TApplication constructor.
constexpr const wchar_t* kApplicationClass = L"TApplication";
// Owns the single application object. Application() throws while it is empty, and HasApplication()
// lets code test for it without throwing.
std::unique_ptr<TApplication> gApplication;

// Design colours are 0x00BBGGRR, which is the layout of a COLORREF, so a plain cast converts them.
COLORREF ToColorRef(std::uint32_t color) { return static_cast<COLORREF>(color); }

// The size of the client area of `window`.
SIZE ClientSize(HWND window) {
  // A client rectangle always starts at 0,0, so its right and bottom are the width and height.
  RECT client{};
  GetClientRect(window, &client);
  return {client.right, client.bottom};
}

}  // namespace

// A ResourceId of 0 means the text has no resource. With a buffer length of 0, LoadStringW stores
// a read-only pointer to the resource's own characters, which need not end in a null. That is why
// the string is built from the returned length. A missing or empty resource falls back to the
// literal.
std::wstring ResolveDesignText(const DesignText& text) {
  if (text.ResourceId != 0) {
    const wchar_t* resource = nullptr;
    const int length = LoadStringW(GetModuleHandleW(nullptr), text.ResourceId, reinterpret_cast<LPWSTR>(&resource), 0);
    if (length > 0 && resource != nullptr) return std::wstring(resource, static_cast<std::size_t>(length));
  }
  return text.Literal;
}

std::wstring WindowText(HWND window) {
  // The buffer has one extra character for the terminator. GetWindowTextW returns the number of
  // characters it copied, and the resize trims the string to that count, so an empty caption gives
  // "".
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

namespace {

// Carries the excluded window and the output list through EnumThreadWindows' single LPARAM.
struct DisableContext {
  HWND Except;
  std::vector<HWND>* Disabled;
};

// Returns TRUE for every window, so enumeration always visits all of them. Only windows that were
// visible and enabled are recorded, so EnableWindows later re-enables exactly the windows this
// disabled.
BOOL CALLBACK DisableWindow(HWND window, LPARAM context) {
  auto* disable = reinterpret_cast<DisableContext*>(context);
  if (window != disable->Except && IsWindowVisible(window) && IsWindowEnabled(window)) {
    disable->Disabled->push_back(window);
    EnableWindow(window, FALSE);
  }
  return TRUE;
}

}  // namespace

std::vector<HWND> DisableThreadWindows(HWND except) {
  std::vector<HWND> disabled;
  DisableContext context{except, &disabled};
  EnumThreadWindows(GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&context));
  return disabled;
}

void EnableWindows(const std::vector<HWND>& windows) {
  // A window destroyed while disabled fails IsWindow and is skipped.
  for (HWND window : windows)
    if (IsWindow(window)) EnableWindow(window, TRUE);
}

// --- TApplication ----------------------------------------------------------

TApplication::TApplication() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kApplicationClass;
  RegisterClassExW(&windowClass);
  // The window has zero size and no WS_VISIBLE, so it is never shown. `this` goes in
  // lpCreateParams so that WindowProc can store it at WM_NCCREATE.
  FHandle = CreateWindowExW(0, kApplicationClass, L"Ostrevin", WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU,
                            0, 0, 0, 0, nullptr, nullptr, windowClass.hInstance, this);
}

TApplication::~TApplication() {
  if (FHandle != nullptr) DestroyWindow(FHandle);
}

LRESULT CALLBACK TApplication::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before WM_NCCREATE find no pointer, run no hooks, and go straight to
  // DefWindowProcW.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TApplication*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr) {
    // A hook may remove itself; walk a copy.
    const auto hooks = self->FHooks;
    // Hooks run in registration order. An exception from one hook is shown and the next hook still
    // runs. The message always ends in DefWindowProcW, whatever the hooks do.
    for (const auto& [id, hook] : hooks) {
      try {
        TFaultGuard guard;
        hook(message, wParam, lParam);
      } catch (...) {
        ShowCurrentException();
      }
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int TApplication::HookMainWindow(std::function<void(UINT, WPARAM, LPARAM)> hook) {
  // Ids start at 1 and only increase, so an id is never reused after UnhookMainWindow.
  FHooks.emplace_back(FNextHookId, std::move(hook));
  return FNextHookId++;
}

void TApplication::UnhookMainWindow(int id) {
  // An unknown or already removed id changes nothing.
  std::erase_if(FHooks, [id](const auto& entry) { return entry.first == id; });
}

bool TApplication::DispatchShortCut(MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  // FindForm walks up from the window that has the key message to the form that contains it.
  TForm* form = FindForm(msg.hwnd);
  return form != nullptr && form->IsShortCut(msg);
}

void TApplication::Run() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) Dispatch(msg);
}

void TApplication::ProcessMessages() {
  while (ProcessMessage()) {
  }
}

bool TApplication::ProcessMessage() {
  MSG msg;
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    // The quit message was removed from the queue by PM_REMOVE. Posting it again, with the same
    // exit code, lets the outer Run loop see it and end.
    PostQuitMessage(static_cast<int>(msg.wParam));
    return false;
  }
  Dispatch(msg);
  return true;
}

// The order is OnMessage, then the form's shortcuts, then translation and dispatch. If OnMessage
// throws, the exception is shown and `handled` keeps whatever value was set before the throw.
void TApplication::Dispatch(MSG& msg) {
  if (OnMessage) {
    bool handled = false;
    try {
      TFaultGuard guard;
      OnMessage(msg, handled);
    } catch (...) {
      ShowCurrentException();
    }
    if (handled) return;
  }
  if (DispatchShortCut(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

TApplication& Application() {
  if (!gApplication) throw EVemInternalError(L"Internal Error: Application not assigned.");
  return *gApplication;
}

bool HasApplication() noexcept { return gApplication != nullptr; }

void InitializeApplication() {
  // Calling this again while the object exists keeps the existing one.
  if (!gApplication) gApplication = std::make_unique<TApplication>();
}

// Destroys the application window. Forms destroyed afterwards see HasApplication() false and skip
// deregistering.
void FinalizeApplication() { gApplication.reset(); }

// --- TForm -----------------------------------------------------------------

TForm::TForm() {
  // A form made while no application exists is never added to Forms(), so FindForm and OwnerWindow
  // will not see it.
  if (HasApplication()) Application().FForms.push_back(this);
}

TForm::~TForm() {
  if (FHandle != nullptr) {
    // Clearing the pointer first sends the messages of DestroyWindow to DefWindowProcW. Without
    // it, the virtual HandleMessage would be called while the object is being destroyed.
    // WM_NCDESTROY then finds no form, so FHandle stays set here.
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
    DestroyWindow(FHandle);
  }
  // Every font from FontFor is kept until this point. Fonts made again for a new dpi are added to
  // FFonts and are also freed only here.
  for (HFONT font : FFonts) DeleteObject(font);
  for (const TPicture& picture : FImages) DestroyPicture(picture.Image, picture.Type);
  if (FBackground != nullptr) DeleteObject(FBackground);
  for (HICON icon : FIcons)
    if (icon != nullptr) DestroyIcon(icon);
  if (HasApplication()) {
    std::erase(Application().FForms, this);
    // Clears the main form pointer so the application does not keep the address of a destroyed
    // form.
    if (Application().MainForm() == this) Application().SetMainForm(nullptr);
  }
}

void TForm::Create() {
  // The design may come from a base class in the chain, but ClassName is set to the most derived
  // class. As a result, each derived form registers and uses a window class of its own name.
  const std::vector<std::wstring> chain = ClassChain();
  const FormDesign* design = FindFormDesign(chain);
  if (design == nullptr) throw EResNotFound(Format(L"Resource %s not found", {chain.front()}));
  // The order matters: the window exists before its controls, properties are read after the
  // controls exist, and FormCreate runs last.
  FDesign = *design;
  FDesign.ClassName = chain.front();
  CreateWindowFromDesign();
  CreateControls();
  ReadDesignProperties(FDesign);
  FormCreate();
}

void TForm::CreateNew() {
  // Without a design the window has default sizes and no controls, and FormCreate does not run.
  FDesign = FormDesign{};
  FDesign.ClassName = ClassChain().front();
  CreateWindowFromDesign();
}

// Example: Sizeable with SystemMenu and Minimize set gives WS_OVERLAPPED | WS_CAPTION |
// WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX, plus the two clip flags.
DWORD TForm::WindowStyle() const {
  DWORD style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  switch (FDesign.BorderStyle) {
    case FormBorderStyle::Sizeable: style |= WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME; break;
    case FormBorderStyle::Single: style |= WS_OVERLAPPED | WS_CAPTION; break;
    case FormBorderStyle::Dialog: style |= WS_POPUP | WS_CAPTION | DS_MODALFRAME; break;
    case FormBorderStyle::ToolWindow: style |= WS_POPUP | WS_CAPTION; break;
    case FormBorderStyle::None: style |= WS_POPUP; break;
  }
  // A borderless form gets no system menu. Dialog and ToolWindow forms get one but never minimize
  // or maximize boxes.
  if (FDesign.BorderStyle != FormBorderStyle::None && FDesign.Icons.SystemMenu) {
    style |= WS_SYSMENU;
    if (FDesign.BorderStyle != FormBorderStyle::Dialog && FDesign.BorderStyle != FormBorderStyle::ToolWindow) {
      if (FDesign.Icons.Minimize) style |= WS_MINIMIZEBOX;
      if (FDesign.Icons.Maximize) style |= WS_MAXIMIZEBOX;
    }
  }
  return style;
}

DWORD TForm::WindowExStyle() const {
  DWORD exStyle = 0;
  if (FDesign.BorderStyle == FormBorderStyle::ToolWindow) exStyle |= WS_EX_TOOLWINDOW;
  if (FDesign.BorderStyle == FormBorderStyle::Dialog) exStyle |= WS_EX_DLGMODALFRAME;
  // This is read while the window is being created, so the form must already be the main form by
  // then to get WS_EX_APPWINDOW.
  if (HasApplication() && Application().MainForm() == this && Application().MainFormOnTaskBar) exStyle |= WS_EX_APPWINDOW;
  return exStyle;
}

HWND TForm::OwnerWindow() const {
  if (!HasApplication()) return nullptr;
  TApplication& app = Application();
  // The main form, and any form made while there is no main form, is an unowned top-level window.
  if (app.MainForm() == this || app.MainForm() == nullptr) return nullptr;
  // Pop-up ownership: the active form of the application, else the main form.
  HWND active = GetActiveWindow();
  // The active window is used only if it belongs to a known form and is not this form's own
  // window; otherwise the main form owns this one.
  if (active != nullptr && FindForm(active) != nullptr && active != FHandle) return active;
  return app.MainForm()->Handle();
}

void TForm::CreateWindowFromDesign() {
  const std::wstring& className = FDesign.ClassName;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // The class is registered only for the first form of that class name; later forms find it
  // through GetClassInfoExW.
  if (!GetClassInfoExW(instance, className.c_str(), &windowClass)) {
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // By the system-colour brush convention, COLOR_BTNFACE + 1 stands for the button-face colour.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.lpszClassName = className.c_str();
    RegisterClassExW(&windowClass);
  }
  // FBackground stays null for the default colour. WM_ERASEBKGND and ColorControl then leave the
  // painting to the class brush and DefWindowProcW.
  if (FDesign.Color != kDefaultColor) FBackground = CreateSolidBrush(ToColorRef(FDesign.Color));

  const DWORD style = WindowStyle();
  const DWORD exStyle = WindowExStyle();
  // Laid out for the screen's dpi until the window exists and has its own.
  FDpi = ScreenDpi();
  RECT frame{0, 0, Scale(FDesign.ClientWidth), Scale(FDesign.ClientHeight)};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  int left = Scale(FDesign.Left);
  int top = Scale(FDesign.Top);
  if (FDesign.Position != FormPosition::Designed) {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (FDesign.Position == FormPosition::MainFormCenter && HasApplication() && Application().MainForm() != nullptr &&
        Application().MainForm() != this)
      GetWindowRect(Application().MainForm()->Handle(), &area);
    // Centres the window in the area. Example: a 1920x1080 screen and a 600x400 window give left
    // (1920-600)/2 = 660 and top (1080-400)/2 = 340. A window larger than the area gets negative
    // coordinates.
    left = area.left + (area.right - area.left - width) / 2;
    top = area.top + (area.bottom - area.top - height) / 2;
  }
  FHandle = CreateWindowExW(exStyle, className.c_str(), ResolveDesignText(FDesign.Caption).c_str(), style, left, top,
                            width, height, OwnerWindow(), nullptr, instance, this);
  if (FHandle == nullptr) throw EVemInternalError(L"Internal Error: Cannot create the window of " + className);
  // Corrects the outer size by the difference between the wanted and the actual client size.
  // Example: outer 616x439 with a 600x400 client, wanting 900x600, becomes 916x639.
  if (const int dpi = WindowDpi(FHandle); dpi != FDpi) {
    // A window made on a screen of another dpi: the client area at that dpi,
    // measured against the frame the window really has.
    FDpi = dpi;
    const SIZE client = ClientSize(FHandle);
    RECT window{};
    GetWindowRect(FHandle, &window);
    SetWindowPos(FHandle, nullptr, 0, 0, window.right - window.left + Scale(FDesign.ClientWidth) - client.cx,
                 window.bottom - window.top + Scale(FDesign.ClientHeight) - client.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // FALSE means no redraw, since the window is not shown yet.
  SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(FDesign.Font)), FALSE);
  SetIconsForDpi();
}

void TForm::SetIconsForDpi() {
  // The class's icon is drawn scaled from one size; the window's own icons
  // are loaded at the sizes its dpi asks for, from the program's icon
  // (resource 1), for its title bar (small) and the task switcher (large).
  HINSTANCE instance = GetModuleHandleW(nullptr);
  const int sizes[2] = {Scale(16), Scale(32)};
  const WPARAM kinds[2] = {ICON_SMALL, ICON_BIG};
  for (int i = 0; i < 2; ++i) {
    const auto icon =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, sizes[i], sizes[i], LR_DEFAULTCOLOR));
    if (icon == nullptr) continue;  // a program without the icon keeps the class's (none)
    SendMessageW(FHandle, WM_SETICON, kinds[i], reinterpret_cast<LPARAM>(icon));
    // The old icon is destroyed only after the window holds the new one.
    if (FIcons[i] != nullptr) DestroyIcon(FIcons[i]);
    FIcons[i] = icon;
  }
}

void TForm::ApplyDpi(int dpi, const RECT& frame) {
  // Kept so that DpiChanged can be told which dpi the layout came from.
  const int oldDpi = FDpi;
  FDpi = dpi;
  SetWindowPos(FHandle, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // Runs after FDpi changes, because LayOutControls and SetIconsForDpi scale through FDpi.
  LayOutControls();
  SetIconsForDpi();
  DpiChanged(oldDpi);
  // The redraw covers the frame and every child, since all of them were resized.
  RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

HFONT TForm::FontFor(const FontDesign& font) {
  LOGFONTW description{};
  // A negative lfHeight asks GDI for the character height in pixels, not the cell height.
  description.lfHeight = -Scale(font.Height);
  description.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfQuality = DEFAULT_QUALITY;
  // Face names longer than LF_FACESIZE - 1 characters are truncated.
  lstrcpynW(description.lfFaceName, font.Name.c_str(), LF_FACESIZE);
  HFONT handle = CreateFontIndirectW(&description);
  FFonts.push_back(handle);
  return handle;
}

void TForm::CreateControls() {
  // A function-local static is initialised once per process, the first time any form creates its
  // controls.
  static const bool commonControls = [] {
    INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES};
    return InitCommonControlsEx(&classes) != FALSE;
  }();
  (void)commonControls;
  // Controls are kept by address below: no reallocation while they are made.
  FControls.reserve(FDesign.Controls.size());
  // Control ids run from 100 in design order. IsShortCut reads them back with GetDlgCtrlID to
  // build its WM_COMMAND.
  int id = 100;
  for (const ControlDesign& design : FDesign.Controls) CreateControl(design, id++);
  // Pages are shown only after every control exists, so a page control's TabSheets are available
  // whatever their position in the design.
  for (TControlWindow& control : FControls) {
    if (control.Design.Kind != ControlKind::PageControl) continue;
    // The active page is read from the design property "<page control name>.ActivePage"; without
    // it, ActivePage stays empty.
    if (auto active = FDesign.Properties.find(control.Name + L".ActivePage"); active != FDesign.Properties.end())
      control.ActivePage = active->second;
    RefreshPages(control);
  }
}

TControlWindow* TForm::FindControl(std::wstring_view name) {
  // Delegates to the const overload. Casting away const is sound here because *this is not const.
  return const_cast<TControlWindow*>(std::as_const(*this).FindControl(name));
}

const TControlWindow* TForm::FindControl(std::wstring_view name) const {
  for (const TControlWindow& control : FControls)
    if (control.Name == name) return &control;
  return nullptr;
}

void TForm::ValidateRename(TControlWindow* component, std::wstring_view, std::wstring_view newName) {
  // The control being renamed is skipped, so it can keep its own name. An empty new name never
  // conflicts.
  for (const TControlWindow& control : FControls)
    if (&control != component && !newName.empty() && SameText(control.Name, newName))
      throw EComponentError(Format(L"A component named %s already exists", {newName}));
}

void TForm::RenameControl(std::wstring_view curName, std::wstring_view newName) {
  TControlWindow* control = FindControl(curName);
  if (control == nullptr) throw EComponentError(Format(L"Component %s not found", {curName}));
  ValidateRename(control, curName, newName);
  // Only the stored name changes; the window and its design are left as they are.
  control->Name = newName;
}

bool TForm::Visible() const { return FHandle != nullptr && IsWindowVisible(FHandle); }

void TForm::Show() {
  // UpdateWindow paints at once instead of waiting for WM_PAINT.
  ShowWindow(FHandle, SW_SHOW);
  UpdateWindow(FHandle);
}

void TForm::Hide() { ShowWindow(FHandle, SW_HIDE); }

// Posted, so the form closes later, through the WM_CLOSE handling in HandleMessage.
void TForm::Close() { PostMessageW(FHandle, WM_CLOSE, 0, 0); }

namespace {

// A multi-line edit control with ES_WANTRETURN.
bool WantsReturn(HWND control) {
  if (control == nullptr) return false;
  // Longer class names are truncated to 15 characters. The comparison with "Edit" ignores case.
  wchar_t className[16] = {};
  if (GetClassNameW(control, className, 16) == 0 || CompareStringOrdinal(className, -1, L"Edit", -1, TRUE) != CSTR_EQUAL)
    return false;
  const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
  return (style & ES_MULTILINE) != 0 && (style & ES_WANTRETURN) != 0;
}

}  // namespace

bool TForm::IsShortCut(const MSG& msg) {
  // Only WM_KEYDOWN counts, so Alt combinations, which arrive as WM_SYSKEYDOWN, are never consumed
  // here.
  if (msg.message != WM_KEYDOWN || (msg.wParam != VK_ESCAPE && msg.wParam != VK_RETURN)) return false;
  // Enter in a multi-line edit that wants Return is a line break there.
  if (msg.wParam == VK_RETURN && WantsReturn(msg.hwnd)) return false;
  // Escape presses the form's cancel button, Enter its default button.
  for (const TControlWindow& control : FControls) {
    const bool presses = msg.wParam == VK_ESCAPE ? control.Design.Cancel : control.Design.Default;
    // The first enabled matching control in design order wins. A disabled cancel or default button
    // is skipped and the search goes on.
    if (!presses || !IsWindowEnabled(control.Handle)) continue;
    // Sends WM_COMMAND to the form exactly as a real click would, so HandleMessage also applies
    // the button's ModalResult.
    SendMessageW(FHandle, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control.Handle), BN_CLICKED),
                 reinterpret_cast<LPARAM>(control.Handle));
    return true;
  }
  return false;
}

LRESULT TForm::ColorControl(UINT message, HDC dc, HWND control) {
  // With a form colour, the form's brush and background colour are used; otherwise DefWindowProcW
  // supplies the default brush.
  LRESULT brush = 0;
  if (FBackground != nullptr) {
    SetBkColor(dc, ToColorRef(FDesign.Color));
    brush = reinterpret_cast<LRESULT>(FBackground);
  } else {
    brush = DefWindowProcW(FHandle, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
  }
  for (const TControlWindow& entry : FControls) {
    if (entry.Handle != control) continue;
    // The control's own font colour applies when the design gives it a font, otherwise the form's
    // font colour.
    const FontDesign& font = entry.Design.HasFont ? entry.Design.Font : FDesign.Font;
    if (font.Color != kDefaultColor) SetTextColor(dc, ToColorRef(font.Color));
    break;
  }
  return brush;
}

LRESULT TForm::DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(FHandle, message, wParam, lParam);
}

LRESULT TForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  switch (message) {
    case WM_ERASEBKGND:
      // With no brush of its own, the form leaves erasing to the class brush.
      if (FBackground == nullptr) break;
      {
        RECT client;
        GetClientRect(FHandle, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, FBackground);
      }
      handled = true;
      // A nonzero return tells the system the background is erased.
      return 1;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      handled = true;
      return ColorControl(message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CTLCOLOREDIT: {
      // An edit keeps its own background; only its text colour may change.
      handled = true;
      const HDC dc = reinterpret_cast<HDC>(wParam);
      const LRESULT brush = DefWindowProcW(FHandle, message, wParam, lParam);
      for (const TControlWindow& entry : FControls)
        if (entry.Handle == reinterpret_cast<HWND>(lParam) && entry.Design.HasFont &&
            entry.Design.Font.Color != kDefaultColor)
          SetTextColor(dc, ToColorRef(entry.Design.Font.Color));
      return brush;
    }
    case WM_COMMAND:
      // lParam is 0 for menu and accelerator commands, so only clicks from controls set a result.
      // `break` still lets default handling run.
      if (HIWORD(wParam) == BN_CLICKED && lParam != 0)
        for (const TControlWindow& entry : FControls)
          if (entry.Handle == reinterpret_cast<HWND>(lParam) && entry.Design.ModalResult != TModalResult::None)
            FModalResult = entry.Design.ModalResult;
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // TCN_SELCHANGE from a tab control passes to PageSelected, which shows the newly selected
      // page.
      if (header != nullptr && header->code == static_cast<UINT>(TCN_SELCHANGE)) PageSelected(header->hwndFrom);
      break;
    }
    case WM_SETCURSOR:
      // While the program is busy its cursor shows over every window.
      if (UserInterface* screen = PortSlot<UserInterface>(); screen != nullptr && LOWORD(lParam) == HTCLIENT &&
                                                              screen->ScreenCursor() != crDefault) {
        screen->SetScreenCursor(screen->ScreenCursor());
        handled = true;
        return TRUE;
      }
      break;
    case WM_CLOSE:
      handled = true;
      // Closing the main form destroys it, and its WM_DESTROY ends the loop. Any other form is
      // only hidden, so its window and controls stay usable.
      if (HasApplication() && Application().MainForm() == this) {
        DestroyWindow(FHandle);
      } else {
        Hide();
      }
      return 0;
    case WM_DESTROY:
      if (HasApplication() && Application().MainForm() == this) PostQuitMessage(0);
      break;
    case WM_DPICHANGED:
      // A missing suggested rectangle leaves the message to DefWindowProcW.
      if (lParam == 0) break;
      handled = true;
      ApplyDpi(DpiChangedDpi(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    default:
      break;
  }
  // Unhandled cases return 0 with `handled` false, so WindowProc falls through to DefWindowProcW.
  return 0;
}

LRESULT CALLBACK TForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // FHandle is set here so that HandleMessage already has it for messages sent before
  // CreateWindowExW returns.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* form = static_cast<TForm*>(create->lpCreateParams);
    form->FHandle = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // This covers messages before WM_NCCREATE and those after the destructor cleared the pointer.
  if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // WM_NCDESTROY is a window's last message. Clearing FHandle stops the destructor from destroying
  // the window a second time.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    form->FHandle = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // Exceptions are shown and never leave the window procedure. A message whose handler threw
  // returns 0.
  try {
    TFaultGuard guard;
    bool handled = false;
    const LRESULT result = form->HandleMessage(message, wParam, lParam, handled);
    if (handled) return result;
  } catch (...) {
    ShowCurrentException();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TForm* FindForm(HWND window) {
  if (!HasApplication()) return nullptr;
  // Climbs only through child windows. GetParent of a top-level window can return its owner, so
  // the WS_CHILD test stops there: an owned pop-up does not resolve to its owner's form.
  for (HWND current = window; current != nullptr; current = GetParent(current)) {
    for (TForm* form : Application().Forms())
      if (form->Handle() == current) return form;
    if ((GetWindowLongW(current, GWL_STYLE) & WS_CHILD) == 0) break;
  }
  return nullptr;
}

}  // namespace ostrevin
