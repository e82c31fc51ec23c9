// Dpi_win.h - the dpi of the screen and of each window, and the scaling of 96-dpi sizes to it (part of the platform ports).
//
// Sizes of windows are given at 96 dpi and scaled where they reach Win32.
// The program is per-monitor aware: each window scales by its own dpi, read
// when it is made and replaced by the one WM_DPICHANGED brings when the
// window moves to a screen of another dpi:
//
//   int dpi = WindowDpi(window);                 // when the window is made
//   RECT frame{0, 0, ScaleToDpi(320, dpi), 0};
//   ...
//   case WM_DPICHANGED: dpi = DpiChangedDpi(wParam); ...
//
// The environment variable OSTREVIN_DPI overrides the dpi of the screen and
// of new windows, so that other scales can be tried on a display that has
// one (OSTREVIN_DPI=144 is 150 %). A WM_DPICHANGED wins over it.
#pragma once

#include "platform/WinApi_win.h"

namespace ostrevin {

// The dpi at 100 %, the one design sizes are given in.
inline constexpr int kDesignDpi = 96;

// OSTREVIN_DPI when it holds a number from 48 to 480 (anything else there
// is ignored), else 0. Read on the first call and kept.
int ForcedDpi();

// The screen's dpi, found on the first call and kept for the life of the
// process: ForcedDpi when set, else the screen's vertical dpi (the system
// dpi of a dpi-aware process), else 96 when the screen gives none.
int ScreenDpi();

// The dpi a window scales by when it is made: ForcedDpi when set, else the
// dpi the system gives the window (GetDpiForWindow, where Windows has it),
// else ScreenDpi.
int WindowDpi(HWND window);

// The new dpi of a WM_DPICHANGED message, from its wParam.
int DpiChangedDpi(WPARAM wParam);

// `value96` scaled from 96 dpi to `dpi`, rounded to the nearest pixel.
int ScaleToDpi(int value96, int dpi);

// `value96` scaled from 96 dpi to ScreenDpi(), for what has no window yet.
int ScaleForDpi(int value96);

}  // namespace ostrevin
