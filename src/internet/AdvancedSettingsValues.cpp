// AdvancedSettingsValues.cpp - what the advanced connection settings dialog shows and reads back (part of VemLXSafeInternet_AdvancedDlg).
#include "internet/AdvancedSettingsValues.h"

#include "forms/SpinValues.h"

namespace ostrevin {

// Each flag is one masked bit, so higher bits are ignored; for example, tabs 0x03 gives both pages
// and 0x01 gives only the proxy page.
TAdvancedSettingsPages PagesForTabs(std::uint8_t tabs) {
  return {(tabs & kAdvancedSettingsProxyTab) != 0, (tabs & kAdvancedSettingsConnectionTab) != 0};
}

TAdvancedSettingsControls ControlsFromSettings(const TAdvancedInternetSettings& settings) {
  TAdvancedSettingsControls controls;
  controls.UseIEProxy = settings.Proxy_UseIE_AutoDetect;
  controls.ManualProxyServer = settings.Proxy_Server;
  controls.AllowIndy = settings.AllowIndy;
  controls.AutoPrimeEnable = settings.AutoPrime_Enable;
  // Stored values are clamped for display: an attempt count of 0 shows as 1 and 50 shows as 12,
  // while a delay of 5000 shows as 2000.
  controls.MaxAttempts = ClampSpinValue(settings.AutoPrime_MaxTrialCount, kMaxAttemptsMin, kMaxAttemptsMax);
  controls.AutoPrimeUrl = settings.AutoPrime_URL;
  controls.PostDelay = ClampSpinValue(settings.AutoPrime_PostDelay, kPostDelayMin, kPostDelayMax);
  controls.AlwaysReport = settings.AlwaysReport_InternetAsConnected;
  return controls;
}

// This is the inverse of ControlsFromSettings, field for field. Because the clamped spin values
// are what get stored, opening the dialog and pressing OK replaces any out-of-range setting by its
// bound.
TAdvancedInternetSettings SettingsFromControls(const TAdvancedSettingsControls& controls) {
  TAdvancedInternetSettings settings;
  settings.AutoPrime_Enable = controls.AutoPrimeEnable;
  settings.AutoPrime_MaxTrialCount = controls.MaxAttempts;
  settings.AutoPrime_URL = controls.AutoPrimeUrl;
  settings.AutoPrime_PostDelay = controls.PostDelay;
  settings.AlwaysReport_InternetAsConnected = controls.AlwaysReport;
  settings.Proxy_UseIE_AutoDetect = controls.UseIEProxy;
  settings.Proxy_Server = controls.ManualProxyServer;
  settings.AllowIndy = controls.AllowIndy;
  return settings;
}

std::wstring DetectedProxyHint(std::wstring_view proxy) {
  // For example, an empty proxy gives "Detected: <no proxy>".
  return L"Detected: " + (proxy.empty() ? std::wstring(L"<no proxy>") : std::wstring(proxy));
}

}  // namespace ostrevin
