// Dpi_win.cpp - the dpi of the screen and of each window, and the scaling of 96-dpi sizes to it (part of the platform ports).
#include "platform/Dpi_win.h"

#include <cstdlib>

namespace ostrevin {

namespace {

// The forced range is half to five times the design dpi (48 = 50 %, 480 = 500 %).
constexpr int kLowestForcedDpi = 48;
constexpr int kHighestForcedDpi = 480;

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

// GetDpiForWindow came with Windows 10 1607; older systems lack it.
GetDpiForWindowFunction GetDpiForWindowEntry() {
  // Looked up once and kept; a null entry, when user32 is not loaded or lacks the function, makes
  // WindowDpi fall back to ScreenDpi.
  static const GetDpiForWindowFunction entry = [] {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) return GetDpiForWindowFunction{};
    return reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetDpiForWindow")));
  }();
  return entry;
}

bool PlausibleDpi(int dpi) { return dpi >= kLowestForcedDpi && dpi <= kHighestForcedDpi; }

}  // namespace

int ForcedDpi() {
  static const int dpi = [] {
    // _wtoi gives 0 for text that is no number, and 0 fails PlausibleDpi, so such a value counts
    // as unset.
    if (const wchar_t* forced = _wgetenv(L"OSTREVIN_DPI")) {
      const int value = _wtoi(forced);
      if (PlausibleDpi(value)) return value;
    }
    return 0;
  }();
  return dpi;
}

int ScreenDpi() {
  static const int dpi = [] {
    if (ForcedDpi() != 0) return ForcedDpi();
    const HDC screen = GetDC(nullptr);
    if (screen == nullptr) return kDesignDpi;
    // LOGPIXELSY is the vertical dpi; a zero or negative answer falls back to 96 below.
    const int value = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return value > 0 ? value : kDesignDpi;
  }();
  return dpi;
}

int WindowDpi(HWND window) {
  if (ForcedDpi() != 0) return ForcedDpi();
  if (const GetDpiForWindowFunction getDpi = GetDpiForWindowEntry(); getDpi != nullptr && window != nullptr) {
    const int value = static_cast<int>(getDpi(window));
    if (value > 0) return value;
  }
  return ScreenDpi();
}

int DpiChangedDpi(WPARAM wParam) {
  // HIWORD holds the new vertical dpi; a zero there would scale every size to 0, so 96 stands in.
  const int dpi = HIWORD(wParam);
  return dpi > 0 ? dpi : kDesignDpi;
}

// MulDiv multiplies in 64 bits and rounds: 320 at 144 dpi gives 320 × 144 / 96 = 480.
int ScaleToDpi(int value96, int dpi) { return MulDiv(value96, dpi, kDesignDpi); }

int ScaleForDpi(int value96) { return ScaleToDpi(value96, ScreenDpi()); }

}  // namespace ostrevin
