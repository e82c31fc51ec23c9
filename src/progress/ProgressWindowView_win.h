// ProgressWindowView_win.h - the Win32 windows of the cancelable progress message (part of VemLXCancelableFrm).
//
// The program installs the adapter with the other window adapters:
//
//   std::unique_ptr<ProgressWindowViews> windows = MakeWin32ProgressWindowViews();
//   ScopedPort<ProgressWindowViews> install(*windows);
#pragma once

#include <memory>

#include "progress/ProgressWindowView.h"

namespace ostrevin {

// The window class of the progress windows.
inline constexpr const wchar_t* kCancelableFormClassName = L"TVemCancelableForm";

// Registers the window's design; the windows need the application object.
std::unique_ptr<ProgressWindowViews> MakeWin32ProgressWindowViews();

}  // namespace ostrevin
