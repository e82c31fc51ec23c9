// ConnectionProblemDialog_win.h - the dialog that says no internet connection is available (part of VemLXSafeInternet_ConnectionDlg).
//
//   if (RunConnectionProblemDialog()) ...try again...   // Cancel: EAbort
//
// "Try Again" asks the caller to try again; "Advanced Settings..." opens the
// advanced connection settings (ShowAdvancedInternetSettings), and OK there
// counts as "Try Again".
#pragma once

#include "forms/FormDesign.h"

namespace ostrevin {

inline constexpr const wchar_t* kConnectionFormClassName = L"TVemLXSafeWinInetConnectionForm";

// The dialog's design, registered by InstallConnectionSettingsDialogs.
FormDesign ConnectionProblemFormDesign();

// Shows the dialog modally; true when the user asks to try again. Cancel, or
// closing the dialog by its title bar, raises the silent EAbort. The dialog
// is freed in every case; errors of the advanced settings are shown where
// they happen and leave the dialog open.
bool RunConnectionProblemDialog();

}  // namespace ostrevin
