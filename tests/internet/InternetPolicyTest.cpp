// InternetPolicyTest.cpp - the internet policy, the advanced settings and the process's proxy, against fakes and a simulated Mac host.
#include "internet/InternetPolicy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/TextCompare.h"
#include "fakes/FakePlatform.h"
#include "fakes/FakeShell.h"
#include "support/FlashJournal.h"
#include "support/RaisedMessage.h"
#include "system/DataFolders.h"
#include "system/HostScripts.h"
#include "system/HostSimulator.h"
#include "system/ShellOpen.h"
#include "system/WineDetection.h"
#include "system/WineHost.h"

namespace ostrevin {
namespace {

// A product's own refusal text; once stored in InternetNotAllowedMsg, it must be the exact message
// of the raised error.
constexpr const wchar_t* kProductMsg =
    L"VemKarto's connection to Internet is currently disabled.\r\nYou may change this under Tools | Options...";
// The per-user key whose ProxyEnable, ProxyServer and ProxyOverride values the proxy code reads,
// and under Wine writes.
constexpr const wchar_t* kIEKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
// Returned by SetAdvancedInternetSettings under Wine on every call, even when nothing changed.
constexpr const wchar_t* kWineMessage =
    L"You may need to restart this application for the proxy settings to fully take effect.";
// Returned outside Wine only when the settings switch back to IE's proxy.
constexpr const wchar_t* kIEMessage =
    L"You may need to restart this application for the proxy settings from IE to fully take effect.";

// networksetup's answers.
std::string Proxy(const char* enabled, const char* server, const char* port) {
  // Builds networksetup output in its usual line order; Proxy("Yes", "p", "80") reads as the proxy
  // p:80.
  return std::string("Enabled: ") + enabled + "\nServer: " + server + "\nPort: " + port +
         "\nAuthenticated Proxy Enabled: 0\n";
}
// A disabled proxy with an empty server and port 0, which reads as no proxy.
const std::string kNoProxy = "Enabled: No\nServer: \nPort: 0\nAuthenticated Proxy Enabled: 0\n";
// ifconfig output whose status line says active, the only form that counts as an active interface;
// kInactive says inactive.
const std::string kActive = "en0: flags=8863<UP,BROADCAST,RUNNING> mtu 1500\n\tmedia: autoselect\n\tstatus: active\n";
// sw_vers output naming Mac OS X, the answer that makes a Wine host count as a Mac.
constexpr const char* kSwVers = "ProductName:\tMac OS X\nProductVersion:\t10.6.8\nBuildVersion:\t10K549\n";
const std::string kInactive = "en1: flags=8823<UP,BROADCAST> mtu 1500\n\tstatus: inactive\n";

// Records the names and types of the values written, in order, and passes
// everything on to the fake registry.
class WriteRecorder : public RegistryStore {
 public:
  // Wraps a registry store so that every value written through a key it opened is listed.
  // Installed with ScopedPort, it sees the writes of the code under test.
  explicit WriteRecorder(RegistryStore& store) : FStore(store) {}
  // A key that fails to open is returned empty and unwrapped, so the caller sees the same failure.
  // An opened key is wrapped with its path and the shared list.
  std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::wstring_view path, std::uint32_t access,
                                       bool create) override {
    std::unique_ptr<RegistryKey> key = FStore.OpenKey(root, path, access, create);
    if (!key) return key;
    return std::make_unique<Key>(std::move(key), std::wstring(path), Writes);
  }
  // Deleting is passed on and not recorded.
  bool DeleteKeyTree(RegistryRoot root, std::wstring_view path, std::uint32_t access) override {
    return FStore.DeleteKeyTree(root, path, access);
  }

  // "<key>|<name>|<type>"
  std::vector<std::wstring> Writes;

 private:
  // Only SetValue is recorded. The entry is added before the write is passed on, so a refused
  // write is still listed.
  class Key : public RegistryKey {
   public:
    Key(std::unique_ptr<RegistryKey> key, std::wstring path, std::vector<std::wstring>& writes)
        : FKey(std::move(key)), FPath(std::move(path)), FWrites(writes) {}
    std::optional<RegistryValue> QueryValue(std::wstring_view name) const override { return FKey->QueryValue(name); }
    bool SetValue(std::wstring_view name, const RegistryValue& value) override {
      // The type is written as its number: a DWORD named Proxy_UseIE under Software\X gives
      // Software\X|Proxy_UseIE|4.
      FWrites.push_back(FPath + L"|" + std::wstring(name) + L"|" + std::to_wstring(static_cast<int>(value.Type)));
      return FKey->SetValue(name, value);
    }
    bool DeleteValue(std::wstring_view name) override { return FKey->DeleteValue(name); }
    std::vector<std::wstring> ValueNames() const override { return FKey->ValueNames(); }
    std::vector<std::wstring> SubKeyNames() const override { return FKey->SubKeyNames(); }

   private:
    std::unique_ptr<RegistryKey> FKey;
    std::wstring FPath;
    // Refers to the recorder's Writes, so the recorder must outlive every key it handed out.
    std::vector<std::wstring>& FWrites;
  };
  RegistryStore& FStore;
};

// SetUp gives the fakes a local data folder and the Z: drive, then starts detection, the host,
// host scripts and the internet module. With no Wine server set, a test runs outside Wine unless
// it calls UnderWine.
class InternetPolicyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.Files.SetSpecialFolder(28, L"C:\\users\\ann\\AppData\\Local");
    platform.Files.AddFolder(L"Z:\\");
    InitializeWineDetection();
    InitializeWineHost();
    InitializeHostScripts();
    InitializeVemLXSafeInternet();
  }
  // The hooks are cleared here because InitializeVemLXSafeInternet keeps them, as the last test
  // shows; a hook left set would answer in the next test.
  void TearDown() override {
    FinalizeVemLXSafeInternet();
    ConnectionProblemHook = nullptr;
    AdvancedSettingsHook = nullptr;
    FinalizeDataFolders();
    FinalizeHostScripts();
    FinalizeWineHost();
    FinalizeWineDetection();
  }

  // Under Wine, on a Mac or on Linux. The host answers each script from
  // Commands by its command line.
  void UnderWine(bool mac) {
    // Detection needs a Wine server file that exists. On Linux the host system is also named, and
    // the prefix follows the host's home layout.
    platform.Environment.Set(L"WINESERVER", L"C:\\wine\\wineserver");
    platform.Files.AddFile(L"C:\\wine\\wineserver");
    platform.Environment.Set(L"WINEPREFIX", mac ? L"/Users/ann/.wine" : L"/home/ann/.wine");
    if (!mac) platform.Modules.SetWineHostSystem(L"Linux");
    // Detection runs again with the new environment, and the host state built in SetUp, before
    // Wine was set, is dropped.
    InitializeWineDetection();
    FinalizeWineHost();
    // The Mac version and home path queries are answered directly and not listed. Every other
    // script is listed in Asked as name and command and answered from Commands, with empty output
    // for an unknown command.
    host.Answer = [this, mac](const std::wstring& name, const std::string& script) {
      if (name == L"GetMacVersion") return std::string(mac ? kSwVers : "sh: 1: sw_vers: not found\n");
      if (name == L"GetAbsHomePath") return std::string(mac ? "/Users/ann\n" : "/home/ann\n");
      const std::string command = Command(script);
      Asked.push_back(name + L": " + std::wstring(command.begin(), command.end()));
      auto it = Commands.find(command);
      return it == Commands.end() ? std::string() : it->second;
    };
  }

  // The script's one command (after "#!/bin/sh").
  static std::string Command(const std::string& script) {
    // Keeps the text after the first line break and drops one trailing break:
    // "#!/bin/sh\n/sbin/ifconfig en0\n" gives "/sbin/ifconfig en0". A script without a break is
    // kept whole, since npos + 1 wraps to 0.
    std::string command = script.substr(script.find('\n') + 1);
    if (!command.empty() && command.back() == '\n') command.pop_back();
    return command;
  }

  // The Mac's network: which interfaces are active, and the answers of
  // networksetup for a service.
  void MacNetwork(bool en0, bool en1) {
    // en0 belongs to the Ethernet service and en1 to AirPort, as the detection test's flash
    // messages show.
    Commands["/sbin/ifconfig en0"] = en0 ? kActive : kInactive;
    Commands["/sbin/ifconfig en1"] = en1 ? kActive : kInactive;
  }
  void MacService(const std::string& service, const std::string& web, const std::string& secure) {
    // Keys the two networksetup queries by service name, so one test can prepare several services.
    Commands["/usr/sbin/networksetup -getwebproxy " + service] = web;
    Commands["/usr/sbin/networksetup -getsecurewebproxy " + service] = secure;
  }

  // A value as "<type> <bytes>", for comparing.
  static std::string Show(const RegistryValue& value) {
    // Shows the data type number, then each byte in decimal. Dword(1) shows as 4 1 0 0 0, so a
    // wrong type or width fails the comparison visibly.
    std::string text = std::to_string(static_cast<int>(value.Type));
    for (std::uint8_t b : value.Data) text += " " + std::to_string(b);
    return text;
  }
  RegistryValue IEValue(const wchar_t* name) {
    // The fake's values are keyed by the folded name and hold the name as written with the value;
    // a missing value comes back as a default RegistryValue.
    auto& values = platform.Registry.KeyNode(RegistryRoot::CurrentUser, kIEKey).Values;
    auto it = values.find(FoldCase(name));
    return it == values.end() ? RegistryValue() : it->second.second;
  }
  static RegistryValue Dword(std::uint32_t n) {
    // Little-endian, as the registry stores a DWORD: Dword(0xFFFFFFFD) is 253 255 255 255.
    return {RegistryDataType::Dword,
            {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n >> 16),
             static_cast<std::uint8_t>(n >> 24)}};
  }
  static RegistryValue Sz(const std::wstring& text) {
    // UTF-16 little-endian with two zero bytes for the terminator: Sz(L"a:1") is 97 0 58 0 49 0 0
    // 0.
    RegistryValue value{RegistryDataType::String, {}};
    for (wchar_t c : text) {
      value.Data.push_back(static_cast<std::uint8_t>(c));
      value.Data.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    value.Data.insert(value.Data.end(), {0, 0});
    return value;
  }
  void SetIE(const wchar_t* name, const RegistryValue& value) {
    // Writes straight into the fake registry, bypassing the code under test, keyed by the folded
    // name with the name as written kept.
    platform.Registry.KeyNode(RegistryRoot::CurrentUser, kIEKey).Values[FoldCase(name)] = {name, value};
  }

  // A manual proxy turns the IE option off. FromIE returns the default settings, whose IE option
  // is on.
  static TAdvancedInternetSettings Manual(const std::wstring& server) {
    TAdvancedInternetSettings settings;
    settings.Proxy_UseIE_AutoDetect = false;
    settings.Proxy_Server = server;
    return settings;
  }
  static TAdvancedInternetSettings FromIE() { return TAdvancedInternetSettings(); }

  using Proxies = std::vector<FakeWinInet::TProxySet>;
  // One line per proxy handed to WinInet, giving the access type, proxy list and bypass list, so a
  // run of calls compares as one string.
  static std::string Describe(const Proxies& proxies) {
    std::string text;
    for (const auto& p : proxies)
      text += std::to_string(p.AccessType) + " [" + p.ProxyList + "] [" + p.BypassList + "]\n";
    return text;
  }

  FakePlatform platform;
  FakeShell shell;
  // The fake shell stands in for the shell for this fixture's lifetime, so opened addresses are
  // recorded, not run.
  ScopedPort<Shell> shellPort{shell};
  HostSimulator host{platform};
  // Output for each command line a host script may run; UnderWine's answer looks commands up here.
  std::map<std::string, std::string> Commands;
  // The host scripts of the proxy asked, "<name>: <command>".
  std::vector<std::wstring> Asked;
};

// --- The policy -------------------------------------------------------------

TEST_F(InternetPolicyTest, WebSchemesUseTheNetworkWhateverTheMonikerSays) {
  // Wine's moniker calls http local; these answers stand for it.
  for (const wchar_t* url : {L"http://example.com", L"https://example.com/a?b=c", L"ftp://example.com/f"})
    platform.Monikers.Answers[url] = 0;
  // Addresses outside the three web schemes get the moniker's answer: 0 for mailto, 1 for news and
  // 2 for res.
  platform.Monikers.Answers[L"mailto:ann@example.com"] = 0;
  platform.Monikers.Answers[L"news:comp.lang"] = 1;
  platform.Monikers.Answers[L"res://x.dll/page"] = 2;

  // http, https and ftp count as network by scheme alone, in any case, after leading blanks and
  // even without slashes. A longer or shorter scheme name falls to the moniker and, with no
  // network answer from it, is local.
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"http://example.com", true},
      {L"https://example.com/a?b=c", true},
      {L"ftp://example.com/f", true},
      {L"HTTPS://EXAMPLE.COM", true},
      {L"Http:example.com", true},
      {L" \thttps://example.com", true},
      // Every other address: the moniker's answer, and none is local.
      {L"news:comp.lang", true},
      {L"res://x.dll/page", true},
      {L"mailto:ann@example.com", false},
      {L"C:\\Reports\\May.txt", false},
      {L"httpx://example.com", false},
      {L"https", false},
      {L"sftp://example.com", false},
      {L"", false},
  };
  // Each address is checked alone, and a failure names the address.
  for (auto [url, network] : cases) EXPECT_EQ(UrlUsesNetwork(url), network) << url;
  // An empty address is not asked about.
  EXPECT_EQ(std::count(platform.Monikers.Asked.begin(), platform.Monikers.Asked.end(), L""), 0);
}

TEST_F(InternetPolicyTest, ANetworkAddressIsRefusedWithTheMessageInForceAndNothingOpens) {
  // InternetAllowed starts false after SetUp, so any network address is refused with whatever text
  // InternetNotAllowedMsg holds.
  InternetNotAllowedMsg = kProductMsg;
  EXPECT_FALSE(InternetAllowed);
  EXPECT_EQ(RaisedMessage<EVemGeneralError>([] { ShellOpenUrlChecked(L"https://example.com/search?q=x"); }),
            kProductMsg);
  // An address the moniker calls network is refused just like a web scheme.
  platform.Monikers.Answers[L"news:comp.lang"] = 1;
  EXPECT_EQ(RaisedMessage<EVemGeneralError>([] { ShellOpenUrlChecked(L"news:comp.lang"); }), kProductMsg);
  // Refused addresses never reach the shell.
  EXPECT_TRUE(shell.Executed.empty());
}

TEST_F(InternetPolicyTest, ALocalAddressOpensWithShowCommand5OwnedByTheActiveWindow) {
  // The active window becomes the owner of the shell call; the verb is open, with no parameters or
  // folder.
  platform.Screen.ActivateWindow(0x4711);
  ShellOpenUrlChecked(L"C:\\Reports\\May.txt");
  ASSERT_EQ(shell.Executed.size(), 1u);
  const FakeShellExecute& call = shell.Executed[0];
  EXPECT_EQ(call.Owner, 0x4711u);
  EXPECT_EQ(call.Verb, L"open");
  EXPECT_EQ(call.FileName, L"C:\\Reports\\May.txt");
  EXPECT_EQ(call.Parameters, L"");
  EXPECT_EQ(call.Folder, L"");
  EXPECT_EQ(call.ShowCmd, 5);

  // Allowed, a web address opens too; the shell's errors come through.
  InternetAllowed = true;
  ShellOpenUrlChecked(L"https://example.com");
  EXPECT_EQ(shell.Executed.back().FileName, L"https://example.com");
  // With this result from the shell, the open fails with EShellOpenError.
  shell.ExecuteResult = 2;
  EXPECT_THROW(ShellOpenUrlChecked(L"C:\\missing.txt"), EShellOpenError);
}

// --- networksetup and the Mac's services ------------------------------------

TEST(NetworkSetupProxy, ReadsTheEnabledServerAndPort) {
  // Keys match regardless of case and surrounding blanks. Lines may end in CR LF and come in any
  // order, and the Enabled value must be exactly Yes, in any case.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"Enabled: Yes\nServer: proxy.example.com\nPort: 8080\nAuthenticated Proxy Enabled: 0\n",
       L"proxy.example.com:8080"},
      {L"Enabled: yes\r\nServer: p\r\nPort: 80\r\n", L"p:80"},
      {L"enabled:   YES  \nserver:\t p \nport:  81 ", L"p:81"},
      {L"Port: 8\nServer: p\nEnabled: Yes", L"p:8"},
      // An empty port gives the bare server, no server gives nothing.
      {L"Enabled: Yes\nServer: p\nPort: ", L"p"},
      {L"Enabled: Yes\nServer: p", L"p"},
      {L"Enabled: Yes\nServer:\nPort: 80", L""},
      // The value is everything after the first ":".
      {L"Enabled: Yes\nServer: fe80::1\nPort: 3128", L"fe80::1:3128"},
      // Anything but Yes in "Enabled" itself.
      {L"Enabled: No\nServer: p\nPort: 80", L""},
      {L"Enabled: Yesterday\nServer: p\nPort: 80", L""},
      {L"Enabled Yes\nServer: p\nPort: 80", L""},
      {L"Authenticated Proxy Enabled: Yes\nServer: p\nPort: 80", L""},
      {L"Enabled: No\nEnabled: Yes\nServer: p", L""},
      {L"** Error: The parameters were not valid.", L""},
      {L"", L""},
  };
  for (auto [output, proxy] : cases) EXPECT_EQ(ParseNetworkSetupProxy(output), proxy) << output;
}

// Both queries always run, web first. Equal proxies, here P:80 and p:80 compared without case,
// give the web one bare. One enabled proxy comes named by its scheme, and two different ones are
// joined by a semicolon.
TEST_F(InternetPolicyTest, AServiceGivesItsWebProxyOrBothNamedByScheme) {
  UnderWine(true);
  struct Case {
    std::string Web, Secure;
    const wchar_t* Expected;
  };
  const Case cases[] = {
      {Proxy("Yes", "P", "80"), Proxy("Yes", "p", "80"), L"P:80"},
      {kNoProxy, kNoProxy, L""},
      {Proxy("No", "w", "8080"), Proxy("No", "s", "443"), L""},
      {Proxy("Yes", "w", "8080"), kNoProxy, L"http=w:8080"},
      {kNoProxy, Proxy("Yes", "s", "443"), L"https=s:443"},
      {Proxy("Yes", "p1", "8080"), Proxy("Yes", "p2", "443"), L"http=p1:8080;https=p2:443"},
  };
  // Each case replaces the service's answers and clears Asked, so the check sees only this call's
  // scripts.
  for (const Case& c : cases) {
    MacService("airport", c.Web, c.Secure);
    Asked.clear();
    EXPECT_EQ(MacServiceProxy(L"airport"), c.Expected) << c.Web << c.Secure;
    EXPECT_EQ(Asked, (std::vector<std::wstring>{L"httpproxy: /usr/sbin/networksetup -getwebproxy airport",
                                               L"httpsproxy: /usr/sbin/networksetup -getsecurewebproxy airport"}));
  }
}

// Only a line reading status: active in lower case counts. A capitalized Status: Active, an error
// or no output counts as inactive; the script is named get intf status.
TEST_F(InternetPolicyTest, AnInterfaceIsActiveOnlyWhenIfconfigSaysSoExactly) {
  UnderWine(true);
  const std::pair<std::string, bool> cases[] = {
      {kActive, true},
      {kInactive, false},
      {"\tStatus: Active\n", false},
      {"ifconfig: interface en0 does not exist", false},
      {"", false},
  };
  for (const auto& [output, active] : cases) {
    Commands["/sbin/ifconfig en0"] = output;
    EXPECT_EQ(MacInterfaceActive(L"en0"), active) << output;
  }
  EXPECT_EQ(Asked.back(), L"get intf status: /sbin/ifconfig en0");
}

// --- Detection ---------------------------------------------------------------

TEST_F(InternetPolicyTest, OnAMacTheFirstActiveInterfaceDecidesEvenWithoutAProxy) {
  // en0 is tried first and leads to Ethernet, en1 to AirPort. The first active interface decides,
  // so with both active the proxy-less Ethernet gives an empty proxy, though AirPort and
  // http_proxy have one. Only with neither active does http_proxy answer, with no service queried.
  UnderWine(true);
  platform.Environment.Set(L"http_proxy", L"env:3128");
  MacService("ethernet", kNoProxy, kNoProxy);
  MacService("airport", Proxy("Yes", "air", "8080"), kNoProxy);
  struct Case {
    bool En0, En1;
    const wchar_t* Proxy;
    std::vector<std::wstring> Flash;
    std::vector<std::wstring> Scripts;
  };
  const Case cases[] = {
      {true, true, L"", {L"show Detecting web proxy...", L"end Detecting web proxy...  [Ethernet]"},
       {L"get intf status: /sbin/ifconfig en0", L"httpproxy: /usr/sbin/networksetup -getwebproxy ethernet",
        L"httpsproxy: /usr/sbin/networksetup -getsecurewebproxy ethernet"}},
      {false, true, L"http=air:8080", {L"show Detecting web proxy...", L"end Detecting web proxy...  [AirPort]"},
       {L"get intf status: /sbin/ifconfig en0", L"get intf status: /sbin/ifconfig en1",
        L"httpproxy: /usr/sbin/networksetup -getwebproxy airport",
        L"httpsproxy: /usr/sbin/networksetup -getsecurewebproxy airport"}},
      {false, false, L"env:3128", {L"show Detecting web proxy...", L"end Detecting web proxy..."},
       {L"get intf status: /sbin/ifconfig en0", L"get intf status: /sbin/ifconfig en1"}},
  };
  for (const Case& c : cases) {
    MacNetwork(c.En0, c.En1);
    Asked.clear();
    // The journal records the flash events of this case only.
    FlashJournal flashes;
    // Forced, so each case detects anew rather than reading the cache.
    EXPECT_EQ(DetectWebProxy(true), c.Proxy);
    EXPECT_EQ(flashes.Events, c.Flash);
    EXPECT_EQ(Asked, c.Scripts);
  }
}

// Detection is not forced here, so success would fill the cache. The hanging script raises the
// timeout error, the flash message still ends with the service name, and the cache stays invalid.
TEST_F(InternetPolicyTest, AFailingScriptEndsTheFlashMessageAndCachesNothing) {
  UnderWine(true);
  MacNetwork(true, false);
  host.Hanging = {L"httpsproxy"};
  {
    FlashJournal flashes;
    EXPECT_EQ(RaisedMessage<EVemGeneralError>([] { DetectWebProxy(false); }),
              L"Host script \"httpsproxy\" did not finish within 60 seconds.");
    EXPECT_EQ(flashes.Events, (std::vector<std::wstring>{L"show Detecting web proxy...",
                                                         L"end Detecting web proxy...  [Ethernet]"}));
  }
  EXPECT_FALSE(ProxyDetectCache.Valid);
}

TEST_F(InternetPolicyTest, OnLinuxTheEnvironmentAnswersWithoutScriptsOrFlash) {
  UnderWine(false);
  FlashJournal flashes;
  EXPECT_EQ(DetectWebProxy(true), L"");
  platform.Environment.Set(L"http_proxy", L"  http://proxy.lan:3128/ \n");
  EXPECT_EQ(DetectWebProxy(true), L"http://proxy.lan:3128/");
  EXPECT_TRUE(flashes.Events.empty());
  EXPECT_TRUE(host.Runs.empty());
}

// An unforced call fills the cache once and then keeps returning old:1. A forced call returns
// new:2, but the cache still holds old:1.
TEST_F(InternetPolicyTest, AForcedDetectionIsFreshButLeavesTheCacheAsItWas) {
  UnderWine(false);
  platform.Environment.Set(L"http_proxy", L"old:1");
  EXPECT_EQ(DetectWebProxy(false), L"old:1");
  platform.Environment.Set(L"http_proxy", L"new:2");
  EXPECT_EQ(DetectWebProxy(false), L"old:1");
  EXPECT_EQ(DetectWebProxy(true), L"new:2");
  EXPECT_EQ(DetectWebProxy(false), L"old:1");
  EXPECT_TRUE(ProxyDetectCache.Valid);
  EXPECT_EQ(ProxyDetectCache.Proxy, L"old:1");
}

// Outside Wine, detection fails an assertion, forced or not; rfind at 0 checks that the message
// begins with Assertion failure.
TEST_F(InternetPolicyTest, DetectingOutsideWineIsAnAssertionFailure) {
  ASSERT_FALSE(IsWine());
  const std::wstring message = RaisedMessage<EAssertionFailed>([] { DetectWebProxy(false); });
  EXPECT_EQ(message.rfind(L"Assertion failure", 0), 0u) << message;
  EXPECT_THROW(DetectWebProxy(true), EAssertionFailed);
}

// --- Applying the proxy ------------------------------------------------------

TEST_F(InternetPolicyTest, UnderWineTheChosenProxyGoesIntoInternetExplorersValuesAndTheProcess) {
  // Under Wine, settings from IE take the detected http_proxy. With a proxy, ProxyEnable is 1 and
  // ProxyServer holds it, and WinInet gets type 3 with semicolons in both lists turned to spaces.
  // With none, ProxyEnable is 0 and the type is 1. A manual proxy passes as written, with no
  // bypass; empty, it disables.
  UnderWine(false);
  SetIE(L"ProxyOverride", Sz(L"<local>;*.lan"));
  struct Case {
    TAdvancedInternetSettings Settings;
    const wchar_t* Environment;
    std::uint32_t Enable;
    std::wstring Server;
    std::string Expected;  // the process's proxy
  };
  const Case cases[] = {
      {FromIE(), L"", 0, L"", "1 [] []\n"},
      {FromIE(), L"env:3128", 1, L"env:3128", "3 [env:3128] [<local> *.lan]\n"},
      {FromIE(), L"http=a:1;https=b:2", 1, L"http=a:1;https=b:2", "3 [http=a:1 https=b:2] [<local> *.lan]\n"},
      // The system code page: the fakes' is Windows-1252.
      {FromIE(), L"prox\u00E9:80", 1, L"prox\u00E9:80", "3 [prox\xE9:80] [<local> *.lan]\n"},
      {Manual(L"http=a:1;https=b:2"), L"env:3128", 1, L"http=a:1;https=b:2", "3 [http=a:1;https=b:2] []\n"},
      {Manual(L""), L"env:3128", 0, L"", "1 [] []\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Expected);
    // http_proxy is what detection finds on Linux, so it decides each FromIE case.
    platform.Environment.Set(L"http_proxy", c.Environment);
    platform.Internet.Proxies.clear();
    EXPECT_EQ(SetAdvancedInternetSettings(c.Settings), kWineMessage);
    EXPECT_EQ(Describe(platform.Internet.Proxies), c.Expected);
    EXPECT_EQ(Show(IEValue(L"ProxyEnable")), Show(Dword(c.Enable)));
    EXPECT_EQ(Show(IEValue(L"ProxyServer")), Show(Sz(c.Server)));
  }
}

// Each SetAdvancedInternetSettings call under Wine detects again, so second:2 replaces the cached
// first:1. Unlike a forced DetectWebProxy, this updates the cache.
TEST_F(InternetPolicyTest, UnderWineEverySettingAppliesAndDetectsAnew) {
  UnderWine(false);
  platform.Environment.Set(L"http_proxy", L"first:1");
  EXPECT_EQ(DetectWebProxy(false), L"first:1");
  platform.Environment.Set(L"http_proxy", L"second:2");
  // Unchanged settings still apply, with the message, from a new detection.
  EXPECT_EQ(SetAdvancedInternetSettings(FromIE()), kWineMessage);
  EXPECT_EQ(SetAdvancedInternetSettings(FromIE()), kWineMessage);
  EXPECT_EQ(Describe(platform.Internet.Proxies), "3 [second:2] []\n3 [second:2] []\n");
  EXPECT_EQ(ProxyDetectCache.Proxy, L"second:2");

  // A refusing WinInet changes nothing of that.
  platform.Internet.ProxyFails = true;
  // WinInet refusing the proxy stops neither the message nor the registry write.
  EXPECT_EQ(SetAdvancedInternetSettings(Manual(L"m:8")), kWineMessage);
  EXPECT_EQ(Show(IEValue(L"ProxyServer")), Show(Sz(L"m:8")));
}

// Outside Wine, ApplyProxySettings hands WinInet what IE's values say. The type is 1 unless
// ProxyEnable is 1; then it is 3, with ProxyServer, even empty. ProxyOverride has each semicolon
// turned to a space, so <local>;;x gives <local>, two spaces, x.
TEST_F(InternetPolicyTest, OutsideWineInternetExplorersValuesAreReadNeverWritten) {
  struct Case {
    std::vector<std::pair<const wchar_t*, RegistryValue>> Values;
    std::string Expected;
  };
  const Case cases[] = {
      // "ProxyEnable" missing counts as 0.
      {{}, "1 [] []\n"},
      {{{L"ProxyServer", Sz(L"a:1")}}, "1 [] []\n"},
      {{{L"ProxyEnable", Dword(0)}, {L"ProxyServer", Sz(L"a:1")}}, "1 [] []\n"},
      {{{L"ProxyEnable", Dword(1)}}, "3 [] []\n"},
      {{{L"ProxyEnable", Dword(1)}, {L"ProxyServer", Sz(L"http=a:1;https=b:2")}, {L"ProxyOverride", Sz(L"<local>;;x")}},
       "3 [http=a:1 https=b:2] [<local>  x]\n"},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty IE key.
    platform.Registry.DeleteKeyTree(RegistryRoot::CurrentUser, kIEKey, RegAccess::AllAccess);
    for (const auto& [name, value] : c.Values) SetIE(name, value);
    const std::size_t count = platform.Registry.KeyNode(RegistryRoot::CurrentUser, kIEKey).Values.size();
    platform.Internet.Proxies.clear();
    ApplyProxySettings();
    EXPECT_EQ(Describe(platform.Internet.Proxies), c.Expected);
    // The key holds as many values after applying as before, so nothing was written.
    EXPECT_EQ(platform.Registry.KeyNode(RegistryRoot::CurrentUser, kIEKey).Values.size(), count);
  }
}

// Outside Wine, only a change reaches WinInet. IE's values here hold an enabled ie:80, which the
// final switch back applies.
TEST_F(InternetPolicyTest, OutsideWineOnlyAManualProxyOrASwitchToIEApplies) {
  SetIE(L"ProxyEnable", Dword(1));
  SetIE(L"ProxyServer", Sz(L"ie:80"));
  // The IE option is on from the start: nothing to apply, twice.
  EXPECT_EQ(SetAdvancedInternetSettings(FromIE()), L"");
  EXPECT_EQ(SetAdvancedInternetSettings(FromIE()), L"");
  EXPECT_TRUE(platform.Internet.Proxies.empty());

  // A manual proxy applies on every call, without a message.
  EXPECT_EQ(SetAdvancedInternetSettings(Manual(L"m:8080")), L"");
  EXPECT_EQ(SetAdvancedInternetSettings(Manual(L"m:8080")), L"");
  // An empty manual proxy applies as type 1.
  EXPECT_EQ(SetAdvancedInternetSettings(Manual(L"")), L"");
  // Back to IE: applied, with the IE message.
  EXPECT_EQ(SetAdvancedInternetSettings(FromIE()), kIEMessage);
  // In order: the two manual calls, the empty manual one, then IE's ie:80 on the switch back.
  EXPECT_EQ(Describe(platform.Internet.Proxies), "3 [m:8080] []\n3 [m:8080] []\n1 [] []\n3 [ie:80] []\n");
  // Nothing was asked of a host.
  EXPECT_TRUE(host.Runs.empty());
}

// --- The settings --------------------------------------------------------------

TEST_F(InternetPolicyTest, SettingsStartAtTheirDefaultsAndComeBackAsSet) {
  // After SetUp the settings are the defaults: zero count and delay, empty strings, IE's proxy,
  // and Indy allowed.
  const TAdvancedInternetSettings defaults = GetAdvancedInternetSettings();
  EXPECT_FALSE(defaults.AutoPrime_Enable);
  EXPECT_EQ(defaults.AutoPrime_MaxTrialCount, 0);
  EXPECT_EQ(defaults.AutoPrime_URL, L"");
  EXPECT_EQ(defaults.AutoPrime_PostDelay, 0);
  EXPECT_FALSE(defaults.AlwaysReport_InternetAsConnected);
  EXPECT_TRUE(defaults.Proxy_UseIE_AutoDetect);
  EXPECT_EQ(defaults.Proxy_Server, L"");
  EXPECT_TRUE(defaults.AllowIndy);

  // Field order is AutoPrime enable, trial count, URL, post delay, always report, IE proxy,
  // server, AllowIndy, the same order in which the values are written.
  TAdvancedInternetSettings changed{true, 5, L"http://prime.example.com", 250, true, false, L"m:8080", false};
  SetAdvancedInternetSettings(changed);
  EXPECT_EQ(GetAdvancedInternetSettings(), changed);
}

// InternetSettingsKey is empty after SetUp, so nothing is stored. Once it is set, the eight values
// go under CurrentUser in field order, booleans and numbers as type 4 and strings as type 1. Only
// writes under that key are listed, so applying a manual proxy outside Wine writes no IE value.
TEST_F(InternetPolicyTest, SettingsAreKeptUnderTheKeyInFieldOrderWithTheirTypes) {
  WriteRecorder recorder(platform.Registry);
  ScopedPort<RegistryStore> recording(recorder);

  // No key: nothing is written.
  SetAdvancedInternetSettings(Manual(L"m:1"));
  EXPECT_TRUE(recorder.Writes.empty());

  InternetSettingsKey = L"Software\\Halvorn\\VemKarto\\Internet";
  const TAdvancedInternetSettings settings{true, -3, L"http://prime", 250, true, false, L"m:8080", false};
  SetAdvancedInternetSettings(settings);
  const std::wstring key = L"Software\\Halvorn\\VemKarto\\Internet|";
  EXPECT_EQ(recorder.Writes, (std::vector<std::wstring>{
                                 key + L"AutoPrime_Enable|4", key + L"AutoPrime_MaxTrialCount|4",
                                 key + L"AutoPrime_URL|1", key + L"AutoPrime_PostDelay|4",
                                 key + L"AlwaysReport_InternetAsConnected|4", key + L"Proxy_UseIE|4",
                                 key + L"Proxy_Server|1", key + L"AllowIndy|4"}));
  auto& values = platform.Registry.KeyNode(RegistryRoot::CurrentUser, L"Software\\Halvorn\\VemKarto\\Internet").Values;
  // The count -3 is stored as its two's complement 0xFFFFFFFD, and the IE option is stored as
  // Proxy_UseIE.
  const std::pair<const wchar_t*, RegistryValue> expected[] = {
      {L"AutoPrime_Enable", Dword(1)},   {L"AutoPrime_MaxTrialCount", Dword(0xFFFFFFFDu)},
      {L"AutoPrime_URL", Sz(L"http://prime")}, {L"AutoPrime_PostDelay", Dword(250)},
      {L"AlwaysReport_InternetAsConnected", Dword(1)}, {L"Proxy_UseIE", Dword(0)},
      {L"Proxy_Server", Sz(L"m:8080")},  {L"AllowIndy", Dword(0)},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(Show(values.at(FoldCase(name)).second), Show(value)) << name;
}

// With no hook the dialog reports false. With one, the hook gets AdvancedSettingsTabs, which is 3
// after SetUp and then 1 for kAdvancedSettingsProxyTab, and its answer is returned.
TEST_F(InternetPolicyTest, TheAdvancedSettingsDialogIsTheHooksForTheTabs) {
  EXPECT_FALSE(ShowAdvancedInternetSettings());
  std::vector<int> tabs;
  bool answer = true;
  AdvancedSettingsHook = [&](std::uint8_t t) {
    tabs.push_back(t);
    return answer;
  };
  EXPECT_TRUE(ShowAdvancedInternetSettings());
  answer = false;
  AdvancedSettingsTabs = kAdvancedSettingsProxyTab;
  EXPECT_FALSE(ShowAdvancedInternetSettings());
  EXPECT_EQ(tabs, (std::vector<int>{3, 1}));
}

// InitializeVemLXSafeInternet restores every value: internet off with the default message, no
// settings key, tabs 3, an invalid cache and default settings. Both hooks stay set.
TEST_F(InternetPolicyTest, StartUpPutsTheStateBackButLeavesTheHooks) {
  InternetAllowed = true;
  InternetNotAllowedMsg = kProductMsg;
  InternetSettingsKey = L"Software\\X";
  AdvancedSettingsTabs = 1;
  ProxyDetectCache = {true, L"p:1"};
  SetAdvancedInternetSettings(Manual(L"m:1"));
  ConnectionProblemHook = [] { return true; };
  AdvancedSettingsHook = [](std::uint8_t) { return true; };

  InitializeVemLXSafeInternet();
  EXPECT_FALSE(InternetAllowed);
  EXPECT_EQ(InternetNotAllowedMsg, L"Connection to Internet is currently not allowed.");
  EXPECT_EQ(InternetSettingsKey, L"");
  EXPECT_EQ(AdvancedSettingsTabs, 3);
  EXPECT_FALSE(ProxyDetectCache.Valid);
  EXPECT_EQ(GetAdvancedInternetSettings(), TAdvancedInternetSettings());
  EXPECT_TRUE(ConnectionProblemHook);
  EXPECT_TRUE(AdvancedSettingsHook);
}

}  // namespace
}  // namespace ostrevin
