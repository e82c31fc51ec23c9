// Dpi_win.cpp - the screen's dpi and the scaling of 96-dpi sizes to it (part of the platform ports).
#include "platform/Dpi_win.h"

#include <cstdlib>

#include "platform/WinApi_win.h"

namespace ostrevin {

namespace {

constexpr int kDefaultDpi = 96;
constexpr int kLowestForcedDpi = 48;
constexpr int kHighestForcedDpi = 480;

}  // namespace

int ScreenDpi() {
  static const int dpi = [] {
    if (const wchar_t* forced = _wgetenv(L"OSTREVIN_DPI")) {
      const int value = _wtoi(forced);
      if (value >= kLowestForcedDpi && value <= kHighestForcedDpi) return value;
    }
    const HDC screen = GetDC(nullptr);
    if (screen == nullptr) return kDefaultDpi;
    const int value = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return value > 0 ? value : kDefaultDpi;
  }();
  return dpi;
}

int ScaleForDpi(int value96) { return MulDiv(value96, ScreenDpi(), kDefaultDpi); }

}  // namespace ostrevin
