// InternetPolicy.h - whether the program may use the internet, its advanced connection settings and the process's proxy (part of VemLXSafeInternet).
//
//   ShellOpenUrlChecked(L"https://example.com/search?q=x");   // EVemGeneralError unless allowed
//   TAdvancedInternetSettings settings = GetAdvancedInternetSettings();
//   settings.Proxy_UseIE_AutoDetect = false;
//   settings.Proxy_Server = L"proxy.example.com:8080";
//   std::wstring restart = SetAdvancedInternetSettings(settings);  // "" or a hint to show
//
// The proxy goes into WinInet for the whole process. Under Wine the chosen
// proxy is also written into Internet Explorer's values, and on a Mac host
// it is found from the Mac's network services (networksetup, ifconfig).
// Everything here belongs to the main thread and is not locked. The module
// has no windows: the window layer plugs its dialogs into the two hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ostrevin {

inline constexpr const wchar_t* kDefaultInternetNotAllowedMsg = L"Connection to Internet is currently not allowed.";

// Whether the program may use the internet. Nothing in the program sets it.
extern bool InternetAllowed;
// The message of an internet access the policy refuses. Start-up sets the
// default text; the program's own start-up, later, puts its text in place.
extern std::wstring InternetNotAllowedMsg;

// The advanced connection settings. Only the proxy choice (the two Proxy_
// fields) acts here; the others are carried, edited and persisted.
struct TAdvancedInternetSettings {
  bool AutoPrime_Enable = false;            // "Force preliminary connection attempts."
  std::int32_t AutoPrime_MaxTrialCount = 0;  // "Maximum attempts"
  std::wstring AutoPrime_URL;                // "URL to use"
  std::int32_t AutoPrime_PostDelay = 0;      // "Delay (msec) after each attempt"
  bool AlwaysReport_InternetAsConnected = false;
  // Use Internet Explorer's proxy; under Wine: detect the proxy.
  bool Proxy_UseIE_AutoDetect = true;
  // The manual proxy, "server:port"; empty: a direct connection.
  std::wstring Proxy_Server;
  bool AllowIndy = true;

  bool operator==(const TAdvancedInternetSettings&) const = default;
};

// The registry value names of the settings, in the order they are written.
inline constexpr const wchar_t* kRegAutoPrimeEnable = L"AutoPrime_Enable";
inline constexpr const wchar_t* kRegAutoPrimeMaxTrialCount = L"AutoPrime_MaxTrialCount";
inline constexpr const wchar_t* kRegAutoPrimeUrl = L"AutoPrime_URL";
inline constexpr const wchar_t* kRegAutoPrimePostDelay = L"AutoPrime_PostDelay";
inline constexpr const wchar_t* kRegAlwaysReportInternetAsConnected = L"AlwaysReport_InternetAsConnected";
inline constexpr const wchar_t* kRegProxyUseIE = L"Proxy_UseIE";
inline constexpr const wchar_t* kRegProxyServer = L"Proxy_Server";
inline constexpr const wchar_t* kRegAllowIndy = L"AllowIndy";

// Internet Explorer's proxy values under HKEY_CURRENT_USER: "ProxyEnable"
// (DWORD 0 or 1), "ProxyServer" and "ProxyOverride" (";"-separated lists).
inline constexpr const wchar_t* kInternetExplorerSettingsKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// The key under HKEY_CURRENT_USER where SetAdvancedInternetSettings keeps
// the settings; empty (the default): they are not kept.
extern std::wstring InternetSettingsKey;

// The result of the last detection that was not forced.
struct TProxyDetectCache {
  bool Valid = false;
  std::wstring Proxy;
};
extern TProxyDetectCache ProxyDetectCache;

// The pages of the advanced settings dialog, a bit set.
inline constexpr std::uint8_t kAdvancedSettingsProxyTab = 1;
inline constexpr std::uint8_t kAdvancedSettingsConnectionTab = 2;
// The pages the dialog shows; both by default.
extern std::uint8_t AdvancedSettingsTabs;

// Shows the connection-problem dialog; true when the user asks to try again.
using TConnectionProblemHook = std::function<bool()>;
// Shows the advanced settings dialog with the pages of Tabs; true when the
// user pressed OK.
using TAdvancedSettingsHook = std::function<bool(std::uint8_t tabs)>;
// Set by the window utilities' start-up and emptied at their shutdown.
extern TConnectionProblemHook ConnectionProblemHook;
extern TAdvancedSettingsHook AdvancedSettingsHook;

// Whether opening Url goes over the network. An address whose scheme is
// http, https or ftp (any case, blanks before it ignored) does; for any
// other the URL moniker decides, and an address it cannot answer for (a
// local path, an unknown scheme) does not. "" does not.
bool UrlUsesNetwork(std::wstring_view url);

// Opens Url with the shell (show command 5, the active window as owner).
// While the internet is not allowed an address that uses the network raises
// EVemGeneralError with InternetNotAllowedMsg and nothing is opened. The
// shell's errors (EShellOpenError, ...) propagate.
void ShellOpenUrlChecked(const std::wstring& url);

// The proxy in the output of "networksetup -getwebproxy" (lines of
// "Name: value"): "server:port", or the bare server when the port is empty,
// when "Enabled" is "Yes" in any case; "" otherwise. Takes any text.
std::wstring ParseNetworkSetupProxy(std::wstring_view output);

// The proxy of the Mac's network service ("ethernet", "airport"): its web
// proxy when the secure web proxy is the same (ignoring case), else
// "http=<web>;https=<secure>" with the empty parts left out. Host scripts
// "httpproxy" and "httpsproxy"; their errors propagate. Only under Wine.
std::wstring MacServiceProxy(const std::wstring& service);
// Whether ifconfig reports the Mac's interface ("en0") as "status: active".
// Host script "get intf status"; its errors propagate. Only under Wine.
bool MacInterfaceActive(const std::wstring& interfaceName);

// The web proxy the host uses: the environment's "http_proxy" (blanks at
// its ends removed), or on a Mac host the proxy of the first active
// interface of en0 (Ethernet) and en1 (AirPort), even when that has none.
// While a Mac is asked a flash message shows. A detection that is not
// forced answers from ProxyDetectCache when it is valid and fills it when
// not; a forced one always detects and leaves the cache alone. Detecting
// outside Wine is a programming error: EAssertionFailed.
std::wstring DetectWebProxy(bool forceRedetect);

// Puts the chosen proxy into WinInet for the whole process (a failure is
// ignored). Under Wine the proxy of the settings (detected, or the manual
// one) is first written into Internet Explorer's values. With the IE option
// the process takes Internet Explorer's proxy ("ProxyEnable" 0 or missing:
// direct; else "ProxyServer" and "ProxyOverride" with every ";" as a blank);
// without it the manual proxy, or direct when there is none. Registry and
// host-script errors propagate.
void ApplyProxySettings();

// Makes Settings the current settings, keeps them under InternetSettingsKey
// when that is set, and applies the proxy: under Wine always (detecting
// anew), elsewhere unless the IE option was and stays on. Returns the hint
// to restart the program, or "" when there is none. Registry and
// host-script errors propagate; the settings are current by then.
std::wstring SetAdvancedInternetSettings(const TAdvancedInternetSettings& settings);
TAdvancedInternetSettings GetAdvancedInternetSettings();

// AdvancedSettingsHook's answer for AdvancedSettingsTabs; false without a hook.
bool ShowAdvancedInternetSettings();

// Module state. Both put the values back to their start: the internet not
// allowed, the default settings, no settings key, the cache not valid, both
// dialog pages. Initialize sets the default message, Finalize empties it.
// The hooks are the window utilities' and stay as they are.
void InitializeVemLXSafeInternet();
void FinalizeVemLXSafeInternet() noexcept;

}  // namespace ostrevin
