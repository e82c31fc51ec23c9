// AdvancedSettingsDialog_win.h - the dialog that edits the advanced internet connection settings (part of VemLXSafeInternet_AdvancedDlg).
//
//   if (RunAdvancedSettingsDialog(kAdvancedSettingsProxyTab)) ...applied...
//
// A proxy page (Internet Explorer's settings, or under Wine the detected
// proxy, or a manual proxy server) and a connection detection page. OK
// applies the settings with SetAdvancedInternetSettings; Cancel changes
// nothing.
#pragma once

#include <cstdint>

#include "forms/FormDesign.h"

namespace ostrevin {

inline constexpr const wchar_t* kAdvancedFormClassName = L"TVemLXSafeWinInetAdvancedForm";

// The dialog's design, registered by InstallConnectionSettingsDialogs.
FormDesign AdvancedSettingsFormDesign();

// Shows the dialog with the pages of `tabs` (bit 0 the proxy page, bit 1 the
// connection page) filled from the current settings; true when the user
// pressed OK, and then the settings are applied and a hint to restart, when
// there is one, is shown in a message box. Under Wine the proxy is detected
// first. Errors of detecting the proxy or applying the settings propagate;
// the dialog is freed in every case.
bool RunAdvancedSettingsDialog(std::uint8_t tabs);

}  // namespace ostrevin
