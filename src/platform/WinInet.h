// WinInet.h - port: the process's WinInet library, as far as the program configures it and reads its requests (part of the platform ports).
//
// Handles are WinInet's (HINTERNET values), opaque to everything above the
// port; 0 is none. The program opens no connection of its own: it sets
// process-wide options, reads what a request holds and shows WinInet's
// error dialog for one.
//
//   if (!Current<WinInet>().SetOption(0, kInternetOptionReceiveTimeout, 3600000))
//     throw EWinInetError::Create(static_cast<std::int32_t>(Current<WinInet>().LastError()), 0, nullptr);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/WindowHandle.h"

namespace ostrevin {

using InternetHandle = std::uintptr_t;

inline constexpr std::uint32_t kInternetOptionSendTimeout = 5;
inline constexpr std::uint32_t kInternetOptionReceiveTimeout = 6;

// The access types of a proxy description.
inline constexpr std::uint32_t kInternetOpenTypeDirect = 1;
inline constexpr std::uint32_t kInternetOpenTypeProxy = 3;

class WinInet {
 public:
  static constexpr const wchar_t* kPortName = L"WinInet";
  virtual ~WinInet() = default;

  // InternetSetOption of a 4-byte integer option on Handle (0: the process's
  // defaults for every later handle). False on failure; LastError tells why.
  virtual bool SetOption(InternetHandle handle, std::uint32_t option, std::uint32_t value) = 0;
  // InternetSetOption of INTERNET_OPTION_PROXY for the whole process: the
  // access type and, for a proxy, the proxy and bypass lists (8-bit texts in
  // the system code page; empty: none). False on failure.
  virtual bool SetProcessProxy(std::uint32_t accessType, std::string_view proxyList, std::string_view bypassList) = 0;
  // The calling thread's last error code.
  virtual std::uint32_t LastError() const = 0;

  // HttpQueryInfo of InfoLevel (with its flags) on the request, at index 0,
  // cut at the first NUL; "" when the request has no such value.
  virtual std::wstring QueryInfoString(InternetHandle request, std::uint32_t infoLevel) = 0;
  // The request's URL (INTERNET_OPTION_URL); "" when it has none.
  virtual std::wstring RequestUrl(InternetHandle request) = 0;

  // The message text of a WinInet error code: WinInet's own message table
  // first, then the system's; inserts ignored, at most 256 characters,
  // trimmed. "" when neither has one.
  virtual std::wstring ErrorText(std::int32_t errorCode) = 0;
  // InternetErrorDlg for the request's error, with the flags; its result.
  virtual std::int32_t ErrorDialog(WindowHandle parent, InternetHandle request, std::int32_t errorCode,
                                   std::uint32_t flags) = 0;
  // The desktop window, the parent of dialogs that have no window of ours.
  virtual WindowHandle DesktopWindow() const = 0;
};

}  // namespace ostrevin
