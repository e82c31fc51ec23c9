// Dpi_win.h - the screen's dpi and the scaling of 96-dpi sizes to it (part of the platform ports).
//
// Sizes of windows are given at 96 dpi and scaled once, where they reach
// Win32; forms and flash windows alike:
//
//   RECT frame{0, 0, ScaleForDpi(320), 0};
//
// The environment variable OSTREVIN_DPI overrides the screen's dpi, so that
// other scales can be tried on a display that has one (OSTREVIN_DPI=144 is
// 150 %).
#pragma once

namespace ostrevin {

// The dpi, found on the first call and kept for the life of the process:
// OSTREVIN_DPI when it holds a number from 48 to 480 (anything else there
// is ignored), else the screen's vertical dpi, else 96 when the screen
// gives none.
int ScreenDpi();

// `value96` scaled from 96 dpi to ScreenDpi(), rounded to the nearest pixel.
int ScaleForDpi(int value96);

}  // namespace ostrevin
