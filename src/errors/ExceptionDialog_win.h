// ExceptionDialog_win.h - TVemExceptionDialog, the window every unexpected exception ends in (part of VemTrxExceptDlg).
//
// The start-up table installs it; from then on ShowCurrentException opens it:
//
//   InitializeVemTrxExceptDlg();       // designs, the dialog factory, the show-exception routine
//   SetApplicationTitle(L"Ostrevin");
//   ...
//   FinalizeVemTrxExceptDlg();
//
// The dialog's rules live in ExceptionDialog.h; this is its window: the
// layout, the details pane, the clipboard, the context menu and the actions.
#pragma once

#include "forms/FormDesign.h"

namespace ostrevin {

inline constexpr const wchar_t* kExceptionDialogClassName = L"TVemExceptionDialog";

// The private message that builds the details once the dialog is painted.
inline constexpr unsigned kCreateDetailsMessage = 0x0400 + 256;

// The context menu's commands, as WM_COMMAND identifiers of the dialog.
inline constexpr unsigned kCopyCommand = 201;
inline constexpr unsigned kSelectAllCommand = 202;
inline constexpr unsigned kNotepadCommand = 203;
inline constexpr unsigned kThisTraceCommand = 204;

// The dialog's design, registered by InitializeVemTrxExceptDlg.
FormDesign ExceptionDialogDesign();

// Module start-up: registers the designs of the dialog and of the memo
// input form, makes this window the dialog of ShowErrorReport and installs
// the exception dialog (InstallExceptionDialog). Finalize uninstalls it and
// clears the module's strings.
void InitializeVemTrxExceptDlg();
void FinalizeVemTrxExceptDlg();

}  // namespace ostrevin
