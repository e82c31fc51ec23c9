// WinInetErrors.h - readable WinInet errors and HTTP status failures (part of VemLXFetchUrl).
//
// EWinInetError turns a WinInet error code or an HTTP status into one
// exception: its message is what the user reads, its extra information what
// the error report prints below it (the code or status, and for a request
// its URL and headers, and the caller's log).
//
//   throw EWinInetError::Create(12029, request, nullptr);
//   // Message: "The attempt to connect to the server failed." (or the
//   // system's text), extra information:
//   // "\r\nWinInet Error #12029 (ERROR_INTERNET_CANNOT_CONNECT)\r\n\r\nURL = ..."
//   throw EWinInetError::CreateStatus(L"404", L"Not Found", request, &log);
//   // Message: "The server has not found anything matching the requested URL."
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/Exceptions.h"
#include "core/StringList.h"
#include "platform/WinInet.h"

namespace ostrevin {

// One row of the WinInet error table.
struct TWinInetErrorRow {
  std::int32_t Code;
  // The code's symbolic name ("ERROR_INTERNET_TIMEOUT").
  const wchar_t* Name;
  // What the code means, for a system that has no text for it; "" for the
  // rows that have none.
  const wchar_t* FallbackText;
};

// The WinInet error table, in ascending code order.
std::span<const TWinInetErrorRow> WinInetErrorTable() noexcept;
// The row of Code; null for a code the table does not hold.
const TWinInetErrorRow* FindWinInetError(std::int32_t code) noexcept;
// The text of an HTTP status code the status table holds; null for any
// other code.
const wchar_t* HttpStatusMessage(int statusCode) noexcept;

// A WinInet error or an HTTP status other than success. The message is never
// empty. The extra information starts with CR LF, the detail line and CR LF;
// for a request (a handle other than 0) the request's URL and its request and
// response headers follow, for a log (not null) the log's text.
class EWinInetError : public EExtraInfoException {
 public:
  // For a WinInet error code. The message is the system's text of the code
  // (WinInet's message table, then the system's), else the table's fallback
  // text; the detail line is the headline "WinInet Error #<code> (<name>)",
  // without the name for a code outside the table. When there is no text at
  // all, the headline is the message and the detail line is empty.
  // Reads the WinInet port (text, URL, headers); raises nothing else.
  static EWinInetError Create(std::int32_t errorCode, InternetHandle request, const TVemStringList* log);

  // For an HTTP status as the server sent it. The message is the status
  // table's text when StatusCode is a decimal number the table holds (a code
  // that is not a number counts as 0, which it does not hold), else
  // StatusText, else (a text that is empty or blank) "HTTP status code
  // [<code>] returned.". The detail line is "HTTP_Status = <code> (<text>)".
  // Control characters of the server's code and text become spaces in the
  // message and the detail line, so a status cannot add lines of its own to
  // the report; StatusCode() keeps the code as given.
  static EWinInetError CreateStatus(const std::wstring& statusCode, const std::wstring& statusText,
                                    InternetHandle request, const TVemStringList* log);

  std::wstring_view ClassName() const noexcept override { return L"EWinInetError"; }
  // The HTTP status code of an error made by CreateStatus; "" otherwise.
  const std::wstring& StatusCode() const noexcept { return FStatusCode; }

 private:
  EWinInetError(std::wstring message, std::wstring extraInfo, std::wstring statusCode);

  std::wstring FStatusCode;
};

}  // namespace ostrevin
