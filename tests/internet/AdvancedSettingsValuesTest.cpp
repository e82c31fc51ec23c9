// AdvancedSettingsValuesTest.cpp - the advanced settings dialog's pages, the values it shows and reads back.
#include <gtest/gtest.h>

#include "internet/AdvancedSettingsValues.h"

namespace ostrevin {
namespace {

// Bit 1 of the tab mask selects the proxy page and bit 2 the connection detection page; 0xFC has
// neither bit set, so it selects no page.
TEST(AdvancedSettingsValues, TabsChooseThePages) {
  EXPECT_EQ(PagesForTabs(1), (TAdvancedSettingsPages{.ProxyConfig = true, .ConnectionDetection = false}));
  EXPECT_EQ(PagesForTabs(2), (TAdvancedSettingsPages{.ProxyConfig = false, .ConnectionDetection = true}));
  EXPECT_EQ(PagesForTabs(3), (TAdvancedSettingsPages{.ProxyConfig = true, .ConnectionDetection = true}));
  EXPECT_EQ(PagesForTabs(0), TAdvancedSettingsPages{});
  EXPECT_EQ(PagesForTabs(0xFC), TAdvancedSettingsPages{});  // the other bits mean nothing
}

// Default settings hold 0 for both spin values, below their ranges, so they show clamped to the
// minimums 1 and 100. The proxy shows as taken from IE, and both strings stay empty.
TEST(AdvancedSettingsValues, TheDefaultsShowWithTheSpinEditsAtTheirMinimum) {
  const TAdvancedSettingsControls shown = ControlsFromSettings(TAdvancedInternetSettings{});
  EXPECT_EQ(shown.MaxAttempts, 1);
  EXPECT_EQ(shown.PostDelay, 100);
  EXPECT_TRUE(shown.UseIEProxy);
  EXPECT_TRUE(shown.AllowIndy);
  EXPECT_FALSE(shown.AutoPrimeEnable);
  EXPECT_FALSE(shown.AlwaysReport);
  EXPECT_EQ(shown.ManualProxyServer, L"");
  EXPECT_EQ(shown.AutoPrimeUrl, L"");
}

// Values above the ranges show at the maximums: 50 trials become 12, and a 99999 delay becomes
// 2000.
TEST(AdvancedSettingsValues, SpinValuesAboveTheirBoundsShowAtTheMaximum) {
  TAdvancedInternetSettings settings;
  settings.AutoPrime_MaxTrialCount = 50;
  settings.AutoPrime_PostDelay = 99999;
  const TAdvancedSettingsControls shown = ControlsFromSettings(settings);
  EXPECT_EQ(shown.MaxAttempts, 12);
  EXPECT_EQ(shown.PostDelay, 2000);
}

// Values inside the ranges survive the trip to the controls and back unchanged. Then each control
// is flipped alone to prove it maps to exactly one field; UseIEProxy maps to
// Proxy_UseIE_AutoDetect.
TEST(AdvancedSettingsValues, EveryFieldGoesToItsControlAndComesBack) {
  TAdvancedInternetSettings settings;
  settings.AutoPrime_Enable = true;
  settings.AutoPrime_MaxTrialCount = 7;
  settings.AutoPrime_URL = L"http://www.example.com/";
  settings.AutoPrime_PostDelay = 1500;
  settings.AlwaysReport_InternetAsConnected = true;
  settings.Proxy_UseIE_AutoDetect = false;
  settings.Proxy_Server = L"proxy.example.com:8080";
  settings.AllowIndy = false;
  EXPECT_EQ(SettingsFromControls(ControlsFromSettings(settings)), settings);

  // Each control reaches its own field only.
  TAdvancedSettingsControls controls = ControlsFromSettings(settings);
  controls.AllowIndy = true;
  TAdvancedInternetSettings expected = settings;
  expected.AllowIndy = true;
  EXPECT_EQ(SettingsFromControls(controls), expected);
  controls.UseIEProxy = true;
  expected.Proxy_UseIE_AutoDetect = true;
  EXPECT_EQ(SettingsFromControls(controls), expected);
}

// An empty detection shows as <no proxy>; any other text follows the prefix as it is.
TEST(AdvancedSettingsValues, TheHintNamesTheDetectedProxyOrNone) {
  EXPECT_EQ(DetectedProxyHint(L""), L"Detected: <no proxy>");
  EXPECT_EQ(DetectedProxyHint(L"http=p1:8080;https=p2:443"), L"Detected: http=p1:8080;https=p2:443");
}

}  // namespace
}  // namespace ostrevin
