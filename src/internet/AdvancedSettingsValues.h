// AdvancedSettingsValues.h - what the advanced connection settings dialog shows and reads back (part of VemLXSafeInternet_AdvancedDlg).
//
//   TAdvancedSettingsControls shown = ControlsFromSettings(GetAdvancedInternetSettings());
//   ... the dialog shows `shown`, the user edits it ...
//   TAdvancedInternetSettings edited = SettingsFromControls(shown);
//
// Portable: the dialog's window (AdvancedSettingsDialog_win) only moves these
// values into its controls and out again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "internet/InternetPolicy.h"

namespace ostrevin {

// The bounds of the dialog's spin edits and the URL edit's length limit.
inline constexpr int kMaxAttemptsMin = 1;
inline constexpr int kMaxAttemptsMax = 12;
inline constexpr int kPostDelayMin = 100;
inline constexpr int kPostDelayMax = 2000;
inline constexpr int kAutoPrimeUrlMaxLength = 240;

// The pages the dialog shows for a Tabs bit set: bit 0 the proxy
// configuration, bit 1 the connection detection; other bits mean nothing.
struct TAdvancedSettingsPages {
  bool ProxyConfig = false;
  bool ConnectionDetection = false;
  bool operator==(const TAdvancedSettingsPages&) const = default;
};
TAdvancedSettingsPages PagesForTabs(std::uint8_t tabs);

// The values of the dialog's controls.
struct TAdvancedSettingsControls {
  bool UseIEProxy = false;
  std::wstring ManualProxyServer;
  bool AllowIndy = false;
  bool AutoPrimeEnable = false;
  int MaxAttempts = kMaxAttemptsMin;
  std::wstring AutoPrimeUrl;
  int PostDelay = kPostDelayMin;
  bool AlwaysReport = false;
  bool operator==(const TAdvancedSettingsControls&) const = default;
};

// The controls for the settings: the spin edits show their value kept within
// their bounds (the defaults 0 and 0 show as 1 and 100).
TAdvancedSettingsControls ControlsFromSettings(const TAdvancedInternetSettings& settings);
// The settings the controls hold; every field comes from a control.
TAdvancedInternetSettings SettingsFromControls(const TAdvancedSettingsControls& controls);

// The hint of the proxy check box under Wine: "Detected: <proxy>", or
// "Detected: <no proxy>" when none was found.
std::wstring DetectedProxyHint(std::wstring_view proxy);

}  // namespace ostrevin
