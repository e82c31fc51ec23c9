// InternetPolicy.cpp - whether the program may use the internet, its advanced connection settings and the process's proxy (part of VemLXSafeInternet).
//
// Portable: the URL moniker, WinInet, the registry, the environment and the
// host beneath Wine are reached through the ports and the system services.
#include "internet/InternetPolicy.h"

#include <memory>
#include <optional>

#include "core/Checks.h"
#include "core/Exceptions.h"
#include "core/StringList.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "platform/AnsiCodePage.h"
#include "platform/Environment.h"
#include "platform/Ports.h"
#include "platform/UrlMoniker.h"
#include "platform/WinInet.h"
#include "system/BusyState.h"
#include "system/HostScripts.h"
#include "system/RegistryValues.h"
#include "system/ShellOpen.h"
#include "system/WineDetection.h"
#include "system/WineHost.h"

namespace ostrevin {

bool InternetAllowed = false;
std::wstring InternetNotAllowedMsg;
std::wstring InternetSettingsKey;
// Filled only by unforced calls to DetectWebProxy. ResetState empties it, and so does
// SetAdvancedInternetSettings under Wine, so a changed setting makes the next detection run again.
TProxyDetectCache ProxyDetectCache;
// Both page bits, 1 | 2 = 3. ResetState restores the same value.
std::uint8_t AdvancedSettingsTabs = kAdvancedSettingsProxyTab | kAdvancedSettingsConnectionTab;
TConnectionProblemHook ConnectionProblemHook;
TAdvancedSettingsHook AdvancedSettingsHook;

namespace {

// The one live copy of the settings.
TAdvancedInternetSettings CurrentSettings;

// ShellExecute's SW_SHOW.
constexpr int kShowCmdShow = 5;

constexpr const wchar_t* kDetectingWebProxy = L"Detecting web proxy...";
constexpr const wchar_t* kRestartForProxy =
    L"You may need to restart this application for the proxy settings to fully take effect.";
constexpr const wchar_t* kRestartForIEProxy =
    L"You may need to restart this application for the proxy settings from IE to fully take effect.";

// Whether the address names a scheme that always goes over the network.
// The URL moniker is not asked about these: Wine's answers 0 for http.
bool HasNetworkScheme(std::wstring_view url) {
  const std::wstring address = TrimLeft(url);
  const std::wstring::size_type colon = address.find(L':');
  if (colon == std::wstring::npos) return false;
  const std::wstring_view scheme = std::wstring_view(address).substr(0, colon);
  return SameText(scheme, L"http") || SameText(scheme, L"https") || SameText(scheme, L"ftp");
}

void ResetState() noexcept {
  InternetAllowed = false;
  InternetSettingsKey.clear();
  ProxyDetectCache = TProxyDetectCache();
  AdvancedSettingsTabs = kAdvancedSettingsProxyTab | kAdvancedSettingsConnectionTab;
  CurrentSettings = TAdvancedInternetSettings();
}

// Writes one value per field under HKEY_CURRENT_USER\key, in the order of the kReg constants. A
// write that throws stops the rest, and the earlier values stay written.
void WriteSettings(const std::wstring& key, const TAdvancedInternetSettings& s) {
  constexpr RegistryRoot root = RegistryRoot::CurrentUser;
  RegWriteBool(root, key, kRegAutoPrimeEnable, s.AutoPrime_Enable);
  RegWriteInteger(root, key, kRegAutoPrimeMaxTrialCount, s.AutoPrime_MaxTrialCount);
  RegWriteString(root, key, kRegAutoPrimeUrl, s.AutoPrime_URL);
  RegWriteInteger(root, key, kRegAutoPrimePostDelay, s.AutoPrime_PostDelay);
  RegWriteBool(root, key, kRegAlwaysReportInternetAsConnected, s.AlwaysReport_InternetAsConnected);
  RegWriteBool(root, key, kRegProxyUseIE, s.Proxy_UseIE_AutoDetect);
  RegWriteString(root, key, kRegProxyServer, s.Proxy_Server);
  RegWriteBool(root, key, kRegAllowIndy, s.AllowIndy);
}

}  // namespace

// Order matters here. The empty test comes first, so "" never reaches the moniker. The scheme test
// short-circuits before the moniker for http, https and ftp.
bool UrlUsesNetwork(std::wstring_view url) {
  if (url.empty()) return false;
  if (HasNetworkScheme(url)) return true;
  const std::optional<std::uint32_t> answer = Current<UrlMoniker>().QueryUsesNetwork(url);
  return answer.has_value() && *answer != 0;
}

void ShellOpenUrlChecked(const std::wstring& url) {
  // The check runs before ShellOpenDocument, so a refused address is never opened. Once
  // InternetAllowed is true, the && skips UrlUsesNetwork entirely.
  if (!InternetAllowed && UrlUsesNetwork(url)) throw EVemGeneralError(InternetNotAllowedMsg);
  ShellOpenDocument(url, L"", L"", kShowCmdShow);
}

std::wstring ParseNetworkSetupProxy(std::wstring_view output) {
  TVemStringList lines;
  lines.SetNameValueSeparator(L':');
  lines.SetText(output);
  if (!SameText(Trim(lines.Values(L"Enabled")), L"Yes")) return std::wstring();
  std::wstring proxy = Trim(lines.Values(L"Server"));
  const std::wstring port = Trim(lines.Values(L"Port"));
  // Example: Server "proxy.local" and Port "8080" give "proxy.local:8080". An empty Server stays
  // "" even when Port is set.
  if (!proxy.empty() && !port.empty()) proxy += L":" + port;
  return proxy;
}

std::wstring MacServiceProxy(const std::wstring& service) {
  const std::wstring web =
      ParseNetworkSetupProxy(Wine_RunShellScript(L"httpproxy", L"/usr/sbin/networksetup -getwebproxy " + service));
  const std::wstring secure = ParseNetworkSetupProxy(
      Wine_RunShellScript(L"httpsproxy", L"/usr/sbin/networksetup -getsecurewebproxy " + service));
  // SameText also matches two empty results, so a service with neither proxy gives "".
  if (SameText(web, secure)) return web;
  std::wstring proxy;
  if (!web.empty()) proxy = L"http=" + web;
  // Example: web "a:80" and secure "b:443" give "http=a:80;https=b:443".
  if (!secure.empty()) AppendDelimited(proxy, L"https=" + secure, L";");
  return proxy;
}

bool MacInterfaceActive(const std::wstring& interfaceName) {
  return Wine_RunShellScript(L"get intf status", L"/sbin/ifconfig " + interfaceName).find(L"status: active") !=
         std::wstring::npos;
}

std::wstring DetectWebProxy(bool forceRedetect) {
  if (ProxyDetectCache.Valid && !forceRedetect) return ProxyDetectCache.Proxy;
  Assert(IsWine());

  // This environment value is the result under Wine off a Mac. On a Mac it is also the result when
  // neither en0 nor en1 is active. A missing variable gives "".
  std::wstring proxy = Trim(Current<Environment>().Variable(L"http_proxy").value_or(std::wstring()));
  if (IsMacHost()) {
    // Freed on the way out, whether the scripts succeed or not.
    const std::unique_ptr<TFlashObject> flash = FlashMessage(kDetectingWebProxy);
    if (MacInterfaceActive(L"en0")) {
      UpdateFlashMessage(*flash, std::wstring(kDetectingWebProxy) + L"  [Ethernet]");
      proxy = MacServiceProxy(L"ethernet");
    } else if (MacInterfaceActive(L"en1")) {
      UpdateFlashMessage(*flash, std::wstring(kDetectingWebProxy) + L"  [AirPort]");
      proxy = MacServiceProxy(L"airport");
    }
  }

  // A forced detection neither fills nor clears the cache, so a later unforced call can still
  // answer with the older cached value.
  if (!forceRedetect) ProxyDetectCache = {true, proxy};
  return proxy;
}

void ApplyProxySettings() {
  constexpr RegistryRoot root = RegistryRoot::CurrentUser;
  const TAdvancedInternetSettings& settings = CurrentSettings;

  // Under Wine Internet Explorer's values mirror the chosen proxy.
  if (IsWine()) {
    const std::wstring proxy = settings.Proxy_UseIE_AutoDetect ? DetectWebProxy(false) : settings.Proxy_Server;
    // ProxyEnable is 1 exactly when the chosen proxy is non-empty. The IE branch below reads these
    // values back, so under Wine the process gets the proxy just written.
    RegWriteInteger(root, kInternetExplorerSettingsKey, L"ProxyEnable", proxy.empty() ? 0 : 1);
    RegWriteString(root, kInternetExplorerSettingsKey, L"ProxyServer", proxy);
  }

  std::uint32_t accessType = kInternetOpenTypeDirect;
  std::wstring proxyList;
  std::wstring bypassList;
  if (settings.Proxy_UseIE_AutoDetect) {
    // A missing ProxyEnable reads as 0 and keeps the direct access type.
    if (RegReadIntegerDef(root, kInternetExplorerSettingsKey, L"ProxyEnable", 0) != 0) {
      accessType = kInternetOpenTypeProxy;
      // Example: "a:80;b:81" becomes "a:80 b:81".
      proxyList =
          StringReplaceAll(RegReadStringDef(root, kInternetExplorerSettingsKey, L"ProxyServer", L""), L";", L" ");
      bypassList =
          StringReplaceAll(RegReadStringDef(root, kInternetExplorerSettingsKey, L"ProxyOverride", L""), L";", L" ");
    }
  } else if (!settings.Proxy_Server.empty()) {
    accessType = kInternetOpenTypeProxy;
    proxyList = settings.Proxy_Server;
  }

  const AnsiCodePage& ansi = Current<AnsiCodePage>();
  // A refusal leaves the process's previous proxy in force.
  static_cast<void>(
      Current<WinInet>().SetProcessProxy(accessType, ansi.FromWide(proxyList), ansi.FromWide(bypassList)));
}

std::wstring SetAdvancedInternetSettings(const TAdvancedInternetSettings& settings) {
  // This is read before the assignment below, because it decides whether an IE-to-IE change
  // outside Wine can skip applying.
  const bool usedIE = CurrentSettings.Proxy_UseIE_AutoDetect;
  CurrentSettings = settings;
  // The settings are current before the registry is written, so a failing write still leaves them
  // in force.
  if (!InternetSettingsKey.empty()) WriteSettings(InternetSettingsKey, settings);

  if (IsWine()) {
    // Clearing the cache makes the unforced DetectWebProxy inside ApplyProxySettings detect again.
    // The restart hint is returned whatever was applied.
    ProxyDetectCache = TProxyDetectCache();
    ApplyProxySettings();
    return kRestartForProxy;
  }
  // Outside Wine there are three cases. IE on before and after leaves WinInet alone and gives "".
  // Off to on applies and asks for a restart. Any change ending with the IE option off applies and
  // gives "".
  if (settings.Proxy_UseIE_AutoDetect && usedIE) return std::wstring();
  ApplyProxySettings();
  return settings.Proxy_UseIE_AutoDetect ? kRestartForIEProxy : std::wstring();
}

TAdvancedInternetSettings GetAdvancedInternetSettings() { return CurrentSettings; }

bool ShowAdvancedInternetSettings() {
  return AdvancedSettingsHook ? AdvancedSettingsHook(AdvancedSettingsTabs) : false;
}

void InitializeVemLXSafeInternet() {
  ResetState();
  InternetNotAllowedMsg = kDefaultInternetNotAllowedMsg;
}

void FinalizeVemLXSafeInternet() noexcept {
  ResetState();
  InternetNotAllowedMsg.clear();
}

}  // namespace ostrevin
