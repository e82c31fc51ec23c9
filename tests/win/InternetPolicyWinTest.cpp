// InternetPolicyWinTest.cpp - the internet policy over Wine's URL moniker, shell, registry and WinInet.
#include "platform/WinApi_win.h"

#include <wininet.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "fakes/FakeShell.h"
#include "forms/FolderBrowser_win.h"
#include "internet/InternetPolicy.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "platform/UrlMoniker.h"
#include "platform/WinInet.h"
#include "platform/Win32Platform.h"
#include "system/DataFolders.h"
#include "system/HostScripts.h"
#include "system/WineDetection.h"
#include "system/WineHost.h"
#include "support/OpenedDocuments_win.h"

namespace ostrevin {
namespace {

// Must match the text InternetNotAllowedMsg holds after SetUp, since the refusal test compares the
// raised error's message with it word for word.
constexpr const wchar_t* kProductMsg =
    L"VemKarto's connection to Internet is currently disabled.\r\nYou may change this under Tools | Options...";
// The key lives under HKEY_CURRENT_USER, and the proxy test reads and writes its ProxyEnable,
// ProxyServer and ProxyOverride values through it.
constexpr const wchar_t* kIEKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// A value of Internet Explorer's key as it was, put back (or deleted again)
// when the object goes.
class SavedIEValue {
 public:
  // The first read passes no buffer and only learns the size in bytes. When the value is absent it
  // returns early with FData empty, so the destructor deletes the value again. FName keeps the
  // pointer, so the name must outlive the object, as the string literals in the test do.
  explicit SavedIEValue(const wchar_t* name) : FName(name) {
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kIEKey, name, RRF_RT_ANY, &FType, nullptr, &bytes) != ERROR_SUCCESS) return;
    std::vector<BYTE> data(bytes);
    // RRF_NOEXPAND keeps an expandable string as stored, so it is written back unexpanded; bytes
    // then holds the count actually read, which the resize below trims to.
    if (RegGetValueW(HKEY_CURRENT_USER, kIEKey, name, RRF_RT_ANY | RRF_NOEXPAND, &FType, data.data(), &bytes) ==
        ERROR_SUCCESS) {
      data.resize(bytes);
      FData = std::move(data);
    }
  }
  // RegCreateKeyExW also creates the key when it is missing; when even that fails, nothing is put
  // back.
  ~SavedIEValue() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kIEKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      return;
    // A value that existed returns with its former type and bytes, and one that did not exist is
    // deleted, so values the test added vanish.
    if (FData)
      RegSetValueExW(key, FName, 0, FType, FData->data(), static_cast<DWORD>(FData->size()));
    else
      RegDeleteValueW(key, FName);
    RegCloseKey(key);
  }
  // Copying is deleted because every copy would restore the value again in its own destructor.
  SavedIEValue(const SavedIEValue&) = delete;
  SavedIEValue& operator=(const SavedIEValue&) = delete;

 private:
  const wchar_t* FName;
  DWORD FType = 0;
  std::optional<std::vector<BYTE>> FData;
};

// The process's http_proxy, put back when the object goes.
class SavedHttpProxy {
 public:
  SavedHttpProxy() {
    wchar_t buffer[2048];
    // The call returns the copied length without the terminator, or the size it would need when
    // 2048 is too small; 0 means unset, which leaves FValue empty.
    const DWORD length = GetEnvironmentVariableW(L"http_proxy", buffer, 2048);
    if (length > 0 && length < 2048) FValue = std::wstring(buffer, length);
  }
  // A null value removes the variable, so an http_proxy the test set is gone again when none was
  // there before.
  ~SavedHttpProxy() { SetEnvironmentVariableW(L"http_proxy", FValue ? FValue->c_str() : nullptr); }
  SavedHttpProxy(const SavedHttpProxy&) = delete;
  SavedHttpProxy& operator=(const SavedHttpProxy&) = delete;

 private:
  std::optional<std::wstring> FValue;
};

// RRF_RT_REG_DWORD makes a value of another type fail, so such a value gives nullopt just as an
// absent one does.
std::optional<DWORD> IEDword(const wchar_t* name) {
  DWORD value = 0;
  DWORD bytes = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kIEKey, name, RRF_RT_REG_DWORD, nullptr, &value, &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

std::optional<std::wstring> IEString(const wchar_t* name) {
  wchar_t buffer[1024] = {};
  DWORD bytes = sizeof buffer;
  // Gives nullopt when the value is absent, is not REG_SZ, or does not fit in 1024 wide characters
  // with its terminator.
  if (RegGetValueW(HKEY_CURRENT_USER, kIEKey, name, RRF_RT_REG_SZ, nullptr, buffer, &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(buffer);
}

void SetIEString(const wchar_t* name, const wchar_t* value) {
  // The size is in bytes and includes the terminator. ASSERT_EQ only returns from this helper on
  // failure; the calling test goes on, marked as failed.
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kIEKey, name, REG_SZ, value,
                            static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

// The real WinInet adapter, with every process proxy given to it recorded
// as "<access type> [<proxy>] [<bypass>] <result>".
class RecordingWinInet : public WinInet {
 public:
  // Holds a reference, so the real adapter must outlive this one; the test takes
  // Current<WinInet>() before installing the recorder over it.
  explicit RecordingWinInet(WinInet& real) : FReal(real) {}
  bool SetOption(InternetHandle handle, std::uint32_t option, std::uint32_t value) override {
    return FReal.SetOption(handle, option, value);
  }
  bool SetProcessProxy(std::uint32_t accessType, std::string_view proxyList, std::string_view bypassList) override {
    // The real call goes first, so the record carries its result; refused calls are recorded too,
    // in call order.
    const bool result = FReal.SetProcessProxy(accessType, proxyList, bypassList);
    Proxies.push_back(std::to_string(accessType) + " [" + std::string(proxyList) + "] [" + std::string(bypassList) +
                      "] " + (result ? "set" : "refused"));
    return result;
  }
  std::uint32_t LastError() const override { return FReal.LastError(); }
  std::wstring QueryInfoString(InternetHandle request, std::uint32_t infoLevel) override {
    return FReal.QueryInfoString(request, infoLevel);
  }
  std::wstring RequestUrl(InternetHandle request) override { return FReal.RequestUrl(request); }
  std::wstring ErrorText(std::int32_t errorCode) override { return FReal.ErrorText(errorCode); }
  std::int32_t ErrorDialog(WindowHandle parent, InternetHandle request, std::int32_t errorCode,
                           std::uint32_t flags) override {
    return FReal.ErrorDialog(parent, request, errorCode, flags);
  }
  WindowHandle DesktopWindow() const override { return FReal.DesktopWindow(); }

  std::vector<std::string> Proxies;

 private:
  WinInet& FReal;
};

// The process's proxy as WinInet reports it: "<access type> [<proxy>] [<bypass>]".
// Wine 8 accepts a process-wide proxy, but reports (and gives new handles)
// what it reads from Internet Explorer's values: only the http entry of a
// list by scheme, the bypass list as stored.
std::string ProcessProxy() {
  DWORD bytes = 0;
  // With no buffer this call only reports the size it needs; a size smaller than
  // INTERNET_PROXY_INFO means the query failed.
  InternetQueryOptionA(nullptr, INTERNET_OPTION_PROXY, nullptr, &bytes);
  if (bytes < sizeof(INTERNET_PROXY_INFO)) return "query failed: " + std::to_string(GetLastError());
  std::vector<BYTE> buffer(bytes);
  if (!InternetQueryOptionA(nullptr, INTERNET_OPTION_PROXY, buffer.data(), &bytes))
    return "query failed: " + std::to_string(GetLastError());
  // Mirrors INTERNET_PROXY_INFO as the ANSI query fills it, with char strings in place of the
  // generic string types.
  struct ProxyInfoA {
    DWORD dwAccessType;
    LPCSTR lpszProxy;
    LPCSTR lpszProxyBypass;
  };
  const auto* info = reinterpret_cast<const ProxyInfoA*>(buffer.data());
  // A null proxy or bypass pointer prints as empty brackets.
  return std::to_string(info->dwAccessType) + " [" + (info->lpszProxy ? info->lpszProxy : "") + "] [" +
         (info->lpszProxyBypass ? info->lpszProxyBypass : "") + "]";
}

class InternetPolicyWin : public ::testing::Test {
 protected:
  // TearDown finalizes the same modules in reverse order.
  void SetUp() override {
    InitializeWineDetection();
    InitializeWineHost();
    InitializeDataFolders();
    InitializeHostScripts();
    InitializeVemLXSafeInternet();
    // As the program's start-up leaves it.
    InternetNotAllowedMsg = kProductMsg;
  }
  void TearDown() override {
    FinalizeVemLXSafeInternet();
    FinalizeHostScripts();
    FinalizeDataFolders();
    FinalizeWineHost();
    FinalizeWineDetection();
  }

  // As a member, the platform exists from before SetUp until after TearDown.
  Win32Platform platform;
};

TEST_F(InternetPolicyWin, TheMonikerCallsAWebAddressNetworkAndALocalPathNot) {
  EXPECT_TRUE(UrlUsesNetwork(L"https://example.com"));
  EXPECT_TRUE(UrlUsesNetwork(L"http://example.com/a?b=c"));
  EXPECT_FALSE(UrlUsesNetwork(GetAppTempFolder() + L"report.txt"));
  EXPECT_FALSE(UrlUsesNetwork(L"C:\\windows\\win.ini"));
  // The empty address counts as no network.
  EXPECT_FALSE(UrlUsesNetwork(L""));
  // The adapter asks the right question: the service answers it for a web
  // address (Windows with 1, Wine 8 with 0, hence the scheme rule), while an
  // option it does not implement would fail.
  EXPECT_TRUE(Current<UrlMoniker>().QueryUsesNetwork(L"https://example.com").has_value());
  // A local path may get no answer at all or an answer of 0; the test accepts either.
  const std::optional<std::uint32_t> local = Current<UrlMoniker>().QueryUsesNetwork(L"C:\\windows\\win.ini");
  EXPECT_TRUE(!local || *local == 0);
}

TEST_F(InternetPolicyWin, AWebAddressIsRefusedBeforeTheShellIsAsked) {
  FakeShell shell;
  // The fake shell is installed as the current Shell only for this test; its Executed list shows
  // whether anything reached it.
  ScopedPort<Shell> shellPort(shell);
  try {
    ShellOpenUrlChecked(L"https://example.com/search?q=ostrevin");
    FAIL() << "a web address was let through";
  } catch (const EVemGeneralError& e) {
    EXPECT_EQ(e.Message(), kProductMsg);
  }
  EXPECT_TRUE(shell.Executed.empty());
}

TEST_F(InternetPolicyWin, ALocalFileOpensInItsEditor) {
  ASSERT_TRUE(IsWine());
  std::unique_ptr<Shell> shell = MakeWin32Shell();
  ScopedPort<Shell> shellPort(*shell);
  const std::wstring name =
      L"ostrevin-policy-" + std::to_wstring(::testing::UnitTest::GetInstance()->random_seed()) + L".txt";
  const std::wstring file = GetAppTempFolder() + name;
  FileSystem& files = Current<FileSystem>();
  files.WriteAllBytes(file, {'h', 'i'});

  TextFileAssociation association;
  ShellOpenUrlChecked(file);
  // A null handle means no window showed the file in time, and closing is then skipped.
  const HWND editor = WaitForWindow(name);
  EXPECT_NE(editor, nullptr) << "no window shows the file";
  if (editor != nullptr) CloseAndWaitForProcess(editor);
  files.RemoveFile(file);
}

TEST_F(InternetPolicyWin, UnderWineTheProxyGoesIntoInternetExplorersValuesAndTheProcess) {
  ASSERT_TRUE(IsWine());
  // The destructors restore http_proxy and then the three IE values in reverse order of
  // construction, after the recorder and its port are gone.
  SavedIEValue enable(L"ProxyEnable"), server(L"ProxyServer"), bypass(L"ProxyOverride");
  SavedHttpProxy environment;
  RecordingWinInet internet(Current<WinInet>());
  ScopedPort<WinInet> internetPort(internet);
  // Set before the first change: the first recorded call passes an empty bypass, yet WinInet
  // reports "<local>;*.lan" from this value.
  SetIEString(L"ProxyOverride", L"<local>;*.lan");

  TAdvancedInternetSettings settings;
  settings.Proxy_UseIE_AutoDetect = false;
  settings.Proxy_Server = L"manual.example.com:8080";
  SetAdvancedInternetSettings(settings);
  EXPECT_EQ(IEDword(L"ProxyEnable"), 1u);
  EXPECT_EQ(IEString(L"ProxyServer"), L"manual.example.com:8080");
  // 3 is INTERNET_OPEN_TYPE_PROXY, and 1 in the last record is INTERNET_OPEN_TYPE_DIRECT.
  EXPECT_EQ(ProcessProxy(), "3 [manual.example.com:8080] [<local>;*.lan]");

  // Detected from the environment on a Linux host; the IE lists with blanks.
  SetEnvironmentVariableW(L"http_proxy", L"http=env.example.com:3128;https=env.example.com:3129");
  // Default settings take the proxy from http_proxy. ProxyServer keeps the list with semicolons,
  // while the recorded process proxy gets both lists with blanks instead, and WinInet reports only
  // the http entry.
  SetAdvancedInternetSettings(TAdvancedInternetSettings());
  EXPECT_EQ(IEDword(L"ProxyEnable"), 1u);
  EXPECT_EQ(IEString(L"ProxyServer"), L"http=env.example.com:3128;https=env.example.com:3129");
  EXPECT_EQ(ProcessProxy(), "3 [env.example.com:3128] [<local>;*.lan]");

  // No proxy: direct. (What Wine reports then may come from the host's own
  // http_proxy, which the process cannot take from Wine's runtime.)
  SetEnvironmentVariableW(L"http_proxy", nullptr);
  SetAdvancedInternetSettings(TAdvancedInternetSettings());
  // With no environment proxy, the IE values switch the proxy off; what WinInet reports is not
  // checked, because of the host's own http_proxy.
  EXPECT_EQ(IEDword(L"ProxyEnable"), 0u);
  EXPECT_EQ(IEString(L"ProxyServer"), L"");

  // Each SetAdvancedInternetSettings call gave exactly one process proxy, in the order of the
  // calls.
  EXPECT_EQ(internet.Proxies, (std::vector<std::string>{
                                  "3 [manual.example.com:8080] [] set",
                                  "3 [http=env.example.com:3128 https=env.example.com:3129] [<local> *.lan] set",
                                  "1 [] [] set"}));
}

}  // namespace
}  // namespace ostrevin
