// WinInet_win.cpp - the WinInet port over wininet.dll (part of the platform ports).
#include "platform/Win32Adapters.h"

#include "core/TextUtils.h"
#include "platform/WinApi_win.h"

#include <wininet.h>

#include <string>

namespace ostrevin {

namespace {

// FormatMessage's buffer: a longer text counts as none.
constexpr DWORD kErrorTextChars = 256;

HINTERNET AsInternet(InternetHandle handle) { return reinterpret_cast<HINTERNET>(handle); }

// The text up to its first NUL.
std::wstring CutAtNul(std::wstring text) {
  const std::size_t nul = text.find(L'\0');
  if (nul != std::wstring::npos) text.resize(nul);
  return text;
}

// A proxy text for INTERNET_PROXY_INFO; empty: none.
LPCSTR ProxyText(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

class Win32WinInet : public WinInet {
 public:
  bool SetOption(InternetHandle handle, std::uint32_t option, std::uint32_t value) override {
    DWORD data = value;
    return InternetSetOptionW(AsInternet(handle), option, &data, sizeof data) != FALSE;
  }

  bool SetProcessProxy(std::uint32_t accessType, std::string_view proxyList, std::string_view bypassList) override {
    // The 8-bit form of the structure: the A function reads its texts in the
    // system code page, as the lists are given.
    const std::string proxy(proxyList);
    const std::string bypass(bypassList);
    struct {
      DWORD dwAccessType;
      LPCSTR lpszProxy;
      LPCSTR lpszProxyBypass;
    } info{accessType, ProxyText(proxy), ProxyText(bypass)};
    static_assert(sizeof info == sizeof(INTERNET_PROXY_INFO));
    return InternetSetOptionA(nullptr, INTERNET_OPTION_PROXY, &info, sizeof info) != FALSE;
  }

  std::uint32_t LastError() const override { return GetLastError(); }

  std::wstring QueryInfoString(InternetHandle request, std::uint32_t infoLevel) override {
    // Once without a buffer for the size in bytes, then into a buffer of
    // that size; a failure of either leaves the buffer as it was.
    DWORD bytes = 0;
    DWORD index = 0;
    HttpQueryInfoW(AsInternet(request), infoLevel, nullptr, &bytes, &index);
    std::wstring text(bytes / 2 + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    index = 0;
    HttpQueryInfoW(AsInternet(request), infoLevel, text.data(), &bytes, &index);
    return CutAtNul(std::move(text));
  }

  std::wstring RequestUrl(InternetHandle request) override {
    DWORD bytes = 0;
    InternetQueryOptionW(AsInternet(request), INTERNET_OPTION_URL, nullptr, &bytes);
    if (bytes == 0) return {};
    std::wstring url(bytes / 2 + 1, L'\0');
    bytes = static_cast<DWORD>(url.size() * sizeof(wchar_t));
    if (!InternetQueryOptionW(AsInternet(request), INTERNET_OPTION_URL, url.data(), &bytes)) return {};
    return CutAtNul(std::move(url));
  }

  std::wstring ErrorText(std::int32_t errorCode) override {
    DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    const HMODULE wininet = GetModuleHandleW(L"wininet.dll");
    // Without the module, FROM_HMODULE would read the program's own table.
    if (wininet != nullptr) flags |= FORMAT_MESSAGE_FROM_HMODULE;
    wchar_t buffer[kErrorTextChars];
    const DWORD length =
        FormatMessageW(flags, wininet, static_cast<DWORD>(errorCode), 0, buffer, kErrorTextChars, nullptr);
    return length == 0 ? std::wstring() : Trim(std::wstring_view(buffer, length));
  }

  std::int32_t ErrorDialog(WindowHandle parent, InternetHandle request, std::int32_t errorCode,
                           std::uint32_t flags) override {
    void* data = nullptr;
    return static_cast<std::int32_t>(InternetErrorDlg(reinterpret_cast<HWND>(parent), AsInternet(request),
                                                      static_cast<DWORD>(errorCode), flags, &data));
  }

  WindowHandle DesktopWindow() const override { return reinterpret_cast<WindowHandle>(GetDesktopWindow()); }
};

}  // namespace

std::unique_ptr<WinInet> MakeWin32WinInet() { return std::make_unique<Win32WinInet>(); }

}  // namespace ostrevin
