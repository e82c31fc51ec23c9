// UserInterface_win.cpp - the UserInterface port over Win32: console, cursor, flash windows (part of VemLXVclUtils).
//
// Flash windows are popup tool windows with a caption and no system menu
// (so no border icons), sized so that their client area has height 0. The
// screen cursor is one value for the process: while it is not the default
// cursor, a flash window under the mouse shows it too.
#include "platform/Win32Adapters.h"

#include <string>
#include <string_view>

#include "platform/Dpi_win.h"
#include "platform/Win32Error.h"
#include "platform/WinHandles_win.h"

#include <shlwapi.h>  // DLLVERSIONINFO

namespace ostrevin {

namespace {

// WS_CAPTION gives the title bar, and a popup without WS_SYSMENU has no system menu and so no
// border icons; the tool-window style gives the thinner title bar whose font CaptionFont reads.
constexpr DWORD kFlashStyle = WS_POPUP | WS_CAPTION;
constexpr DWORD kFlashExStyle = WS_EX_TOOLWINDOW;
constexpr UINT kRefreshFrameFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
// The refresh flags keep the window's size, position and z-order and do not activate it; they only
// make the system recalculate and redraw the frame.
static_assert(kRefreshFrameFlags == 0x37);
constexpr int kInitialWidth = 320;  // at 96 dpi

// One cursor for the whole process, shared by the UserInterface adapter, which writes it, and
// FlashWindowProc, which reads it on every WM_SETCURSOR.
TCursor gScreenCursor = crDefault;

// Any number not listed, crDefault and crArrow among them, falls back to the arrow; for example
// -11 (crHourGlass) loads IDC_WAIT and 7 loads IDC_ARROW.
HCURSOR CursorHandle(TCursor cursor) {
  const wchar_t* id = IDC_ARROW;
  switch (cursor) {
    case -3: id = IDC_CROSS; break;
    case -4: id = IDC_IBEAM; break;
    case crHourGlass: id = IDC_WAIT; break;
    case -18: id = IDC_NO; break;
    case -19: id = IDC_APPSTARTING; break;
    case -20: id = IDC_HELP; break;
    case -21: id = IDC_HAND; break;
    case -22: id = IDC_SIZEALL; break;
    default: break;
  }
  return LoadCursorW(nullptr, id);
}

LRESULT CALLBACK FlashWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Returning TRUE stops DefWindowProcW from putting back the class cursor (the arrow), so a flash
  // window under the mouse keeps showing the hourglass while one is set.
  if (message == WM_SETCURSOR && gScreenCursor != crDefault) {
    SetCursor(CursorHandle(gScreenCursor));
    return TRUE;
  }
  // On a screen of another dpi the window takes the size the system
  // suggests: its caption (all it shows) is the system's, drawn at that dpi.
  if (message == WM_DPICHANGED && lParam != 0) {
    // For WM_DPICHANGED, lParam points to the outer rectangle that the system suggests for the new
    // dpi.
    const RECT& frame = *reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(window, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterFlashWindowClass() {
  // Registration is needed once per process; the flag skips the system call after the first
  // window.
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = FlashWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kFlashWindowClassName;
  // A class already registered under this name is accepted, so only other failures raise.
  if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) RaiseLastOSError();
  registered = true;
}

// The font of tool-window title bars.
UniqueFont CaptionFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  // On failure the owner stays empty, and CaptionWidth then measures with whatever font the device
  // context already has.
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return UniqueFont();
  return UniqueFont(CreateFontIndirectW(&metrics.lfSmCaptionFont));
}

class Win32FlashWindow : public FlashWindow {
 public:
  Win32FlashWindow() : FFont(CaptionFont()) {
    RegisterFlashWindowClass();
    // The client rectangle has the scaled width and height 0; AdjustWindowRectEx grows it outward
    // by the caption and frame, so right-left and bottom-top become the outer size whose client
    // area is 0 pixels high.
    RECT frame{0, 0, ScaleForDpi(kInitialWidth), 0};  // client height 0
    AdjustWindowRectEx(&frame, kFlashStyle, FALSE, kFlashExStyle);
    // Without WS_VISIBLE the window is created hidden, at 0,0, until Show centres it.
    FWindow.Reset(CreateWindowExW(kFlashExStyle, kFlashWindowClassName, L"", kFlashStyle, 0, 0,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr));
    if (!FWindow) RaiseLastOSError();
  }

  WindowHandle Handle() const override { return reinterpret_cast<WindowHandle>(FWindow.Get()); }

  std::wstring Caption() const override {
    // One extra character leaves room for the terminating NUL; a length of 0 gives a one-character
    // buffer and an empty result.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(FWindow.Get())) + 1, L'\0');
    // The buffer is cut to the count actually copied, which drops the NUL and any unused space.
    text.resize(static_cast<std::size_t>(GetWindowTextW(FWindow.Get(), text.data(), static_cast<int>(text.size()))));
    return text;
  }

  void SetCaption(std::wstring_view caption) override { SetWindowTextW(FWindow.Get(), std::wstring(caption).c_str()); }

  int Width() const override {
    RECT rect{};
    GetWindowRect(FWindow.Get(), &rect);
    return rect.right - rect.left;
  }

  void SetWidth(int width) override {
    RECT rect{};
    GetWindowRect(FWindow.Get(), &rect);
    // SWP_NOMOVE makes the 0,0 ignored, and the current outer height is passed back unchanged.
    SetWindowPos(FWindow.Get(), nullptr, 0, 0, width, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  int CaptionWidth(std::wstring_view text) const override {
    const HDC dc = GetDC(FWindow.Get());
    if (dc == nullptr) return 0;
    // The caption font is selected only when it exists, and the previous font is put back before
    // the DC is released, because a GDI object must not stay selected when its owner deletes it.
    const HGDIOBJ previous = FFont ? SelectObject(dc, FFont.Get()) : nullptr;
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    if (previous != nullptr) SelectObject(dc, previous);
    ReleaseDC(FWindow.Get(), dc);
    RECT frame{0, 0, 0, 0};
    // Adjusting an empty rectangle leaves just the frame, so right-left is the width of both side
    // borders; e.g. text 200, frame 6 and average character 7 give 200+6+14 = 220.
    AdjustWindowRectEx(&frame, kFlashStyle, FALSE, kFlashExStyle);
    // The title is drawn inset from the frame; an average character on each
    // side keeps its end from being cut off.
    return size.cx + (frame.right - frame.left) + 2 * metrics.tmAveCharWidth;
  }

  bool Visible() const override { return IsWindowVisible(FWindow.Get()) != FALSE; }

  void Show() override {
    // Only the first Show centres the window, so a position that is set after it is kept when the
    // window is shown again.
    if (!FShown) CentreOnScreen();
    FShown = true;
    ShowWindow(FWindow.Get(), SW_SHOWNORMAL);
    UpdateWindow(FWindow.Get());
  }

  void RefreshFrame() override { SetWindowPos(FWindow.Get(), nullptr, 0, 0, 0, 0, kRefreshFrameFlags); }

 private:
  void CentreOnScreen() {
    RECT rect{};
    GetWindowRect(FWindow.Get(), &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // Centred on the primary screen: a 400-pixel window on a 1920-pixel screen gets x =
    // (1920-400)/2 = 760.
    SetWindowPos(FWindow.Get(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  UniqueFont FFont;  // declared first: the window goes before its font
  UniqueWindow FWindow;
  bool FShown = false;
};

bool ExecutableIsConsoleProgram() {
  // Reads the executable's own PE headers in memory: the DOS header leads to the NT headers, whose
  // subsystem says whether the program was linked as a console program.
  const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
  if (base == nullptr) return false;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return false;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  return nt->Signature == IMAGE_NT_SIGNATURE && nt->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_CUI;
}

class Win32UserInterface : public UserInterface {
 public:
  bool IsConsoleProgram() const override { return FConsole; }

  void WriteLine(std::wstring_view text) override {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
    const std::wstring line = std::wstring(text) + L"\r\n";
    DWORD written = 0;
    DWORD mode = 0;
    // GetConsoleMode succeeds only for a real console, which takes UTF-16 directly through
    // WriteConsoleW.
    if (GetConsoleMode(output, &mode)) {
      WriteConsoleW(output, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
      return;
    }
    // Redirected: bytes in the console's code page, as a console would show them.
    const UINT codePage = GetConsoleOutputCP() != 0 ? GetConsoleOutputCP() : CP_ACP;
    const int length = static_cast<int>(line.size());
    // The first call only measures; if the conversion fails, size is 0 and an empty write follows.
    const int size = WideCharToMultiByte(codePage, 0, line.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, line.data(), length, bytes.data(), size, nullptr, nullptr);
    WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }

  TCursor ScreenCursor() const override { return gScreenCursor; }

  void SetScreenCursor(TCursor cursor) override {
    // Stored first, so that the WM_SETCURSOR sent below finds crDefault and the flash window lets
    // DefWindowProcW choose.
    gScreenCursor = cursor;
    if (cursor == crDefault) {
      // Let the window of this thread under the mouse choose its cursor.
      POINT point{};
      GetCursorPos(&point);
      const HWND window = WindowFromPoint(point);
      // Messages go only to this thread's windows. For any other window, or none, the code falls
      // through to SetCursor, which shows the arrow for crDefault.
      if (window != nullptr && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
        // The hit-test result and WM_MOUSEMOVE are what the system itself sends with WM_SETCURSOR,
        // so the window sets the cursor it would show for that spot.
        const LRESULT hit = SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
        SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(hit, WM_MOUSEMOVE));
        return;
      }
    }
    SetCursor(CursorHandle(cursor));
  }

  std::unique_ptr<FlashWindow> CreateFlashWindow() override { return std::make_unique<Win32FlashWindow>(); }

  WindowHandle ActiveWindow() const override { return reinterpret_cast<WindowHandle>(GetActiveWindow()); }

  void ActivateWindow(WindowHandle window) override {
    const HWND handle = reinterpret_cast<HWND>(window);
    if (IsWindow(handle)) SetActiveWindow(handle);
  }

  bool IsMainThread() const override { return GetCurrentThreadId() == FMainThreadId; }

  std::uint32_t RegisterMessageName(std::wstring_view name) override {
    // RegisterWindowMessageW gives 0 on failure, which the port passes on unchanged.
    return RegisterWindowMessageW(std::wstring(name).c_str());
  }

  std::intptr_t SendToWindow(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam) override {
    return SendMessageW(reinterpret_cast<HWND>(window), message, wParam, lParam);
  }

  TScreenPoint ClientToScreenPoint(WindowHandle window, int x, int y) const override {
    POINT point{x, y};
    ClientToScreen(reinterpret_cast<HWND>(window), &point);
    return {point.x, point.y};
  }

  std::uint32_t CommonControlsVersion() const override {
    // The library the program's manifest selects, which need not be the one
    // the system's own modules loaded already. The reference is kept: the
    // program's windows use the library anyway.
    const HMODULE library = LoadLibraryW(L"comctl32.dll");
    if (library == nullptr) return 0;
    using GetVersion = HRESULT(CALLBACK*)(DLLVERSIONINFO*);
    const auto get = reinterpret_cast<GetVersion>(reinterpret_cast<void*>(GetProcAddress(library, "DllGetVersion")));
    DLLVERSIONINFO info{};
    info.cbSize = sizeof(info);
    if (get == nullptr || FAILED(get(&info))) return 0;
    // Minor is masked to 16 bits so it cannot spill into the major part: version 6.10 gives (6 <<
    // 16) | 10 = 393226.
    return (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF);
  }

  void ShowErrorBox(std::wstring_view text, std::wstring_view caption) override {
    // MB_TASKMODAL disables the thread's top-level windows even when there is no active window to
    // own the box.
    MessageBoxW(GetActiveWindow(), std::wstring(text).c_str(), std::wstring(caption).c_str(),
                MB_OK | MB_ICONERROR | MB_TASKMODAL);
  }

 private:
  // Both fields are set when the adapter is constructed, so the thread that constructs it becomes
  // the one IsMainThread compares against.
  bool FConsole = ExecutableIsConsoleProgram();
  DWORD FMainThreadId = GetCurrentThreadId();
};

}  // namespace

std::unique_ptr<UserInterface> MakeWin32UserInterface() { return std::make_unique<Win32UserInterface>(); }

}  // namespace ostrevin
