// WinInetErrors.cpp - readable WinInet errors and HTTP status failures (part of VemLXFetchUrl).
#include "internet/WinInetErrors.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/Format.h"
#include "core/TextUtils.h"
#include "platform/Ports.h"

namespace ostrevin {

namespace {

// The info levels of the request's raw headers, lines ended by CR LF.
constexpr std::uint32_t kHttpQueryRawHeadersCrLf = 22;
// This is WinInet's flag that makes a query read the request's headers instead of the response's.
// ExtraInformation ORs it with the raw-headers level only for the request section.
constexpr std::uint32_t kHttpQueryFlagRequestHeaders = 0x80000000;

// Every line of the report ends in CR LF, the same ending as the raw headers it quotes.
constexpr const wchar_t* kLineBreak = L"\r\n";
// The section helper in ExtraInformation draws this rule above and below each title, so each
// section opens with rule, title, rule.
constexpr const wchar_t* kRule = L"-----------------------------------------";

// Kept in ascending order of Code because FindWinInetError searches it with std::lower_bound; a
// row out of order would make lookups miss. Name goes into the error's headline. FallbackText is
// used only when the port gives no text for the code. A row with empty FallbackText adds nothing,
// so such a code ends with its headline as the message.
constexpr TWinInetErrorRow kWinInetErrors[] = {
    {12001, L"ERROR_INTERNET_OUT_OF_HANDLES", L"No more handles could be generated at this time."},
    {12002, L"ERROR_INTERNET_TIMEOUT", L"The request has timed out."},
    {12003, L"ERROR_INTERNET_EXTENDED_ERROR", L"The server returned extended information about the error."},
    {12004, L"ERROR_INTERNET_INTERNAL_ERROR", L"An internal error has occurred in the internet functions."},
    {12005, L"ERROR_INTERNET_INVALID_URL", L"The URL is not valid."},
    {12007, L"ERROR_INTERNET_NAME_NOT_RESOLVED", L"The server name could not be resolved."},
    {12008, L"ERROR_INTERNET_PROTOCOL_NOT_FOUND", L"The protocol of the requested URL could not be found."},
    {12009, L"ERROR_INTERNET_INVALID_OPTION", L"The request named an option that is not valid."},
    {12010, L"ERROR_INTERNET_BAD_OPTION_LENGTH",
     L"The length given for an option does not fit the type of the option."},
    {12011, L"ERROR_INTERNET_OPTION_NOT_SETTABLE", L"The option can only be queried, not set."},
    {12012, L"ERROR_INTERNET_SHUTDOWN", L"The internet functions are being shut down or unloaded."},
    {12013, L"ERROR_INTERNET_INCORRECT_USER_NAME",
     L"The request to connect and log on to an FTP server could not be completed because the supplied user name is "
     L"incorrect."},
    {12014, L"ERROR_INTERNET_INCORRECT_PASSWORD",
     L"The request to connect and log on to an FTP server could not be completed because the supplied password is "
     L"incorrect."},
    {12015, L"ERROR_INTERNET_LOGIN_FAILURE", L"The request to connect and log on to an FTP server failed."},
    {12016, L"ERROR_INTERNET_INVALID_OPERATION", L"The requested operation is not valid."},
    {12017, L"ERROR_INTERNET_OPERATION_CANCELLED",
     L"The operation was cancelled because its handle was closed before it completed."},
    {12018, L"ERROR_INTERNET_INCORRECT_HANDLE_TYPE", L"The handle given is of the wrong type for this operation."},
    {12019, L"ERROR_INTERNET_INCORRECT_HANDLE_STATE",
     L"The operation cannot be carried out because the handle given is not in the right state."},
    {12020, L"ERROR_INTERNET_NOT_PROXY_REQUEST", L"The request cannot be made through a proxy."},
    {12021, L"ERROR_INTERNET_REGISTRY_VALUE_NOT_FOUND", L"A registry value that is needed could not be found."},
    {12022, L"ERROR_INTERNET_BAD_REGISTRY_PARAMETER",
     L"A registry value that is needed was found but has the wrong type or a value that is not valid."},
    {12023, L"ERROR_INTERNET_NO_DIRECT_ACCESS", L"The network cannot be reached directly at this time."},
    {12024, L"ERROR_INTERNET_NO_CONTEXT",
     L"The asynchronous request could not be made because its context value is zero."},
    {12025, L"ERROR_INTERNET_NO_CALLBACK",
     L"The asynchronous request could not be made because no status callback has been set."},
    {12026, L"ERROR_INTERNET_REQUEST_PENDING",
     L"The operation could not be completed because requests are still pending."},
    {12027, L"ERROR_INTERNET_INCORRECT_FORMAT", L"The format of the request is not valid."},
    {12028, L"ERROR_INTERNET_ITEM_NOT_FOUND", L"The requested item could not be found."},
    {12029, L"ERROR_INTERNET_CANNOT_CONNECT", L"The attempt to connect to the server failed."},
    {12030, L"ERROR_INTERNET_CONNECTION_ABORTED", L"The connection with the server has been terminated."},
    {12031, L"ERROR_INTERNET_CONNECTION_RESET", L"The connection with the server has been reset."},
    {12032, L"ERROR_INTERNET_FORCE_RETRY", L"The function needs to redo the request."},
    {12033, L"ERROR_INTERNET_INVALID_PROXY_REQUEST", L"The request to the proxy is not valid."},
    {12034, L"ERROR_INTERNET_NEED_UI", L"The operation needs the user to answer before it can go on."},
    {12036, L"ERROR_INTERNET_HANDLE_EXISTS", L"The request failed because the handle already exists."},
    {12037, L"ERROR_INTERNET_SEC_CERT_DATE_INVALID",
     L"SSL certificate date that was received from the server is bad. The certificate is expired."},
    {12038, L"ERROR_INTERNET_SEC_CERT_CN_INVALID",
     L"The common name of the SSL certificate that was received from the server does not match the host name that "
     L"was entered."},
    {12039, L"ERROR_INTERNET_HTTP_TO_HTTPS_ON_REDIR",
     L"The application is moving from a non-SSL to an SSL connection because of a redirect."},
    {12040, L"ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR",
     L"The application is moving from an SSL to a non-SSL connection because of a redirect."},
    {12041, L"ERROR_INTERNET_MIXED_SECURITY",
     L"Part of the content being viewed may have come from servers that are not secure."},
    {12042, L"ERROR_INTERNET_CHG_POST_IS_NON_SECURE",
     L"The application is posting changed data to a server that is not secure."},
    {12043, L"ERROR_INTERNET_POST_IS_NON_SECURE", L"The application is posting data to a server that is not secure."},
    {12044, L"ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED",
     L"The server asks the client to authenticate with a certificate."},
    {12045, L"ERROR_INTERNET_INVALID_CA",
     L"The function is unfamiliar with the Certificate Authority that generated the server's certificate."},
    {12046, L"ERROR_INTERNET_CLIENT_AUTH_NOT_SETUP", L"Client authentication has not been set up on this computer."},
    {12047, L"ERROR_INTERNET_ASYNC_THREAD_FAILED", L"The thread for the asynchronous operation could not be started."},
    {12048, L"ERROR_INTERNET_REDIRECT_SCHEME_CHANGE",
     L"The redirect could not be followed because it changes the scheme of the URL."},
    {12049, L"ERROR_INTERNET_DIALOG_PENDING", L"Another thread is already showing a password dialog."},
    {12050, L"ERROR_INTERNET_RETRY_DIALOG", L"The dialog should be shown again."},
    {12052, L"ERROR_INTERNET_HTTPS_HTTP_SUBMIT_REDIR",
     L"Data submitted over an SSL connection is being redirected to a non-SSL connection."},
    {12053, L"ERROR_INTERNET_INSERT_CDROM", L"The requested resource needs a CD-ROM to be inserted in the drive."},
    {12054, L"ERROR_INTERNET_FORTEZZA_LOGIN_NEEDED", L"The requested resource needs a Fortezza log-on."},
    {12055, L"ERROR_INTERNET_SEC_CERT_ERRORS", L"The SSL certificate that was received from the server has errors."},
    {12056, L"ERROR_INTERNET_SEC_CERT_NO_REV", L""},
    {12057, L"ERROR_INTERNET_SEC_CERT_REV_FAILED", L""},
    {12150, L"ERROR_HTTP_HEADER_NOT_FOUND", L"The requested header could not be found."},
    {12151, L"ERROR_HTTP_DOWNLEVEL_SERVER", L"The server did not return any headers."},
    {12152, L"ERROR_HTTP_INVALID_SERVER_RESPONSE", L"The server response could not be parsed."},
    {12153, L"ERROR_HTTP_INVALID_HEADER", L"The header that was supplied is not valid."},
    {12154, L"ERROR_HTTP_INVALID_QUERY_REQUEST", L"The query of the request's headers is not valid."},
    {12155, L"ERROR_HTTP_HEADER_ALREADY_EXISTS", L"The header could not be added because it is already there."},
    {12156, L"ERROR_HTTP_REDIRECT_FAILED",
     L"The redirect failed because the scheme changed or every attempt to redirect failed."},
    {12157, L"ERROR_INTERNET_SECURITY_CHANNEL_ERROR",
     L"The secure channel could not be set up because of an internal error."},
    {12158, L"ERROR_INTERNET_UNABLE_TO_CACHE_FILE", L"The file could not be stored in the cache."},
    {12159, L"ERROR_INTERNET_TCPIP_NOT_INSTALLED",
     L"The TCP/IP protocol is not installed, so the network cannot be used."},
    {12160, L"ERROR_HTTP_NOT_REDIRECTED", L"The HTTP request was not redirected."},
    {12161, L"ERROR_HTTP_COOKIE_NEEDS_CONFIRMATION", L"The HTTP cookie needs to be confirmed."},
    {12162, L"ERROR_HTTP_COOKIE_DECLINED", L"The HTTP cookie was declined."},
    {12163, L"ERROR_INTERNET_DISCONNECTED", L"The connection to the Internet has been lost."},
    {12164, L"ERROR_INTERNET_SERVER_UNREACHABLE", L"The server cannot be reached."},
    {12165, L"ERROR_INTERNET_PROXY_SERVER_UNREACHABLE", L"The proxy server cannot be reached."},
    {12166, L"ERROR_INTERNET_BAD_AUTO_PROXY_SCRIPT", L"The automatic proxy configuration script has an error."},
    {12167, L"ERROR_INTERNET_UNABLE_TO_DOWNLOAD_SCRIPT",
     L"The automatic proxy configuration script could not be downloaded."},
    {12168, L"ERROR_HTTP_REDIRECT_NEEDS_CONFIRMATION", L"The redirect needs to be confirmed by the user."},
    {12169, L"ERROR_INTERNET_SEC_INVALID_CERT", L"The SSL certificate that was received from the server is not valid."},
    {12170, L"ERROR_INTERNET_SEC_CERT_REVOKED",
     L"The SSL certificate that was received from the server has been revoked."},
    {12171, L"ERROR_INTERNET_FAILED_DUETOSECURITYCHECK", L"The function failed because of a security check."},
    {12172, L"ERROR_INTERNET_NOT_INITIALIZED", L"The internet functions have not been initialized."},
    {12173, L"ERROR_INTERNET_NEED_MSN_SSPI_PKG",
     L"The operation needs the MSN security package, which is not installed."},
    {12174, L"ERROR_INTERNET_LOGIN_FAILURE_DISPLAY_ENTITY_BODY",
     L"The log-on failed, and the server sent a page that describes the failure."},
    {12175, L"ERROR_INTERNET_DECODING_FAILED", L"The content that was received from the server could not be decoded."},
};

// Pairs a status code with its fixed English message; unlike the WinInet table, it has no name
// column.
struct THttpStatusRow {
  int Code;
  const wchar_t* Message;
};

// HttpStatusMessage searches this linearly, so order does not matter here. A code not listed, such
// as 306, gets no message, and CreateStatus keeps its own text.
constexpr THttpStatusRow kHttpStatuses[] = {
    {100, L"The request can be continued."},
    {101, L"The server has switched protocols in an upgrade header."},
    {200, L"The request completed successfully."},
    {201, L"The request has been fulfilled and resulted in the creation of a new resource."},
    {202, L"The request has been accepted for processing, but the processing has not been completed."},
    {203,
     L"The returned meta information in the entity-header is not the definitive set available from the origin "
     L"server."},
    {204, L"The server has fulfilled the request, but there is no new information to send back."},
    {205,
     L"The request has been completed, and the client program should reset the document view that caused the "
     L"request to be sent to allow the user to easily initiate another input action."},
    {206, L"The server has fulfilled the partial GET request for the resource."},
    {300, L"The server couldn't decide what to return."},
    {301,
     L"The requested resource has been assigned to a new permanent URL, and any future references to this "
     L"resource should be done using one of the returned URIs."},
    {302, L"The requested resource resides temporarily under a different URL."},
    {303,
     L"The response to the request can be found under a different URL and should be retrieved using a GET HTTP "
     L"verb on that resource."},
    {304, L"The requested resource has not been modified."},
    {305, L"The requested resource must be accessed through the proxy given by the location field."},
    {307, L"The redirected request keeps the same HTTP verb. HTTP/1.1 behavior."},
    {400, L"The request could not be processed by the server due to invalid syntax."},
    {401, L"The requested resource requires user authentication."},
    {402, L"Not currently implemented in the HTTP protocol."},
    {403, L"The server understood the request, but is refusing to fulfill it."},
    {404, L"The server has not found anything matching the requested URL."},
    {405, L"The HTTP verb used is not allowed."},
    {406, L"No responses acceptable to the client were found."},
    {407, L"Proxy authentication required."},
    {408, L"The server timed out waiting for the request."},
    {409,
     L"The request could not be completed due to a conflict with the current state of the resource. The user "
     L"should resubmit with more information."},
    {410, L"The requested resource is no longer available at the server, and no forwarding address is known."},
    {411, L"The server refuses to accept the request without a defined content length."},
    {412,
     L"The precondition given in one or more of the request header fields evaluated to false when it was tested "
     L"on the server."},
    {413,
     L"The server is refusing to process a request because the request entity is larger than the server is "
     L"willing or able to process."},
    {414,
     L"The server is refusing to service the request because the request URL is longer than the server is "
     L"willing to interpret."},
    {415,
     L"The server is refusing to service the request because the entity of the request is in a format not "
     L"supported by the requested resource for the requested method."},
    {449, L"The request should be retried after doing the appropriate action."},
    {500, L"The server encountered an unexpected condition that prevented it from fulfilling the request."},
    {501, L"The server does not support the functionality required to fulfill the request."},
    {502,
     L"The server, while acting as a gateway or proxy, received an invalid response from the upstream server it "
     L"accessed in attempting to fulfill the request."},
    {503, L"The service is temporarily overloaded."},
    {504, L"The request was timed out waiting for a gateway."},
    {505,
     L"The server does not support, or refuses to support, the HTTP protocol version that was used in the "
     L"request message."},
};

// S with every control character (below U+0020, and DEL) as a space: a text
// from the server that goes into one line of the report.
std::wstring OneLine(std::wstring s) {
  // Replaces in place instead of deleting, so the length is kept: "404\r\n" becomes "404" followed
  // by two spaces.
  for (wchar_t& c : s)
    if (c < L' ' || c == L'\x7F') c = L' ';
  return s;
}

// The extra information of an error: the detail line, then the request's
// URL and headers when there is a request, then the log when there is one.
std::wstring ExtraInformation(const std::wstring& detail, InternetHandle request, const TVemStringList* log) {
  // Starts with a line break so the detail stands on its own line after the message text. With an
  // empty detail, the text opens with two line breaks.
  std::wstring text = kLineBreak + detail + kLineBreak;
  // Appends an empty line, a rule, the title and another rule, each ended by CR LF. Both header
  // sections and the log use it.
  auto section = [&text](const wchar_t* title) {
    text += kLineBreak;
    text += kRule;
    text += kLineBreak;
    text += title;
    text += kLineBreak;
    text += kRule;
    text += kLineBreak;
  };
  // A zero handle means no request, so the URL and both header sections are left out. Only the
  // log, if any, follows the detail.
  if (request != 0) {
    WinInet& internet = Current<WinInet>();
    text += kLineBreak;
    // The URL is asked for this request handle. Errors from the port's queries are not caught here
    // and leave Create unfinished.
    text += L"URL = " + internet.RequestUrl(request) + kLineBreak;
    section(L" Request Headers ");
    // The request's raw headers are trimmed and then closed by one line break.
    text += Trim(internet.QueryInfoString(request, kHttpQueryRawHeadersCrLf | kHttpQueryFlagRequestHeaders));
    text += kLineBreak;
    section(L" Response Headers ");
    // The same info level without the request flag returns the response's raw headers, handled the
    // same way.
    text += Trim(internet.QueryInfoString(request, kHttpQueryRawHeadersCrLf));
    text += kLineBreak;
  }
  // The log section comes last, and only for a non-null log. A log that is present but empty still
  // adds its section header.
  if (log != nullptr) {
    section(L" Log ");
    // The log's text is copied as is, without OneLine, so its own line breaks are kept.
    text += log->Text();
    text += kLineBreak;
  }
  // Every path above ends with a line break, so the result always does too.
  return text;
}

}  // namespace

// Exposes all rows in their sorted order without copying. The span stays valid for the whole
// program because the table has static storage.
std::span<const TWinInetErrorRow> WinInetErrorTable() noexcept { return kWinInetErrors; }

const TWinInetErrorRow* FindWinInetError(std::int32_t code) noexcept {
  // Binary search over the sorted table: lower_bound finds the first row whose Code is not below
  // the one asked for.
  const auto* row = std::lower_bound(std::begin(kWinInetErrors), std::end(kWinInetErrors), code,
                                     [](const TWinInetErrorRow& r, std::int32_t c) { return r.Code < c; });
  // The found row must match exactly. For 12006, which is not in the table, lower_bound stops at
  // 12007 and the result is nullptr. A code above 12175 reaches the end and also gives nullptr.
  return row != std::end(kWinInetErrors) && row->Code == code ? row : nullptr;
}

// Returns nullptr rather than an empty string for unknown codes, so callers can test the pointer,
// as CreateStatus does.
const wchar_t* HttpStatusMessage(int statusCode) noexcept {
  // Returns the first matching row's message; codes in the table are unique, so it is the only
  // match.
  for (const THttpStatusRow& row : kHttpStatuses)
    if (row.Code == statusCode) return row.Message;
  return nullptr;
}

// The status code text is stored as given. Create always passes "", and CreateStatus passes the
// caller's code unflattened.
EWinInetError::EWinInetError(std::wstring message, std::wstring extraInfo, std::wstring statusCode)
    : EExtraInfoException(std::move(message), std::move(extraInfo)), FStatusCode(std::move(statusCode)) {}

// Builds the error for a WinInet failure code from three parts. The headline comes from the table,
// and the readable text from the port or the table. The extra information is built around the
// request handle and log, either of which may be absent.
EWinInetError EWinInetError::Create(std::int32_t errorCode, InternetHandle request, const TVemStringList* log) {
  // row is nullptr for a code outside the table; both the headline and the fallback below depend
  // on it.
  const TWinInetErrorRow* row = FindWinInetError(errorCode);
  // Example: 12002 gives "WinInet Error #12002 (ERROR_INTERNET_TIMEOUT)", while 12006 gives just
  // "WinInet Error #12006".
  const std::wstring headline = row != nullptr ? Format(L"WinInet Error #%d (%s)", {errorCode, row->Name})
                                               : Format(L"WinInet Error #%d", {errorCode});
  // A code outside the table falls back on its system text, which is what
  // was asked for first: nothing more to fall back on.
  std::wstring systemText = Current<WinInet>().ErrorText(errorCode);
  // The table's text is used only when the port returns nothing for the code.
  if (systemText.empty() && row != nullptr) systemText = row->FallbackText;

  // With no text from either source, the headline becomes the message and the detail line is
  // empty, so the extra information opens with two line breaks.
  if (systemText.empty()) return EWinInetError(headline, ExtraInformation(L"", request, log), L"");
  // Otherwise the readable text is the message, and the headline moves into the extra information
  // as its first line, ahead of the URL, headers and log.
  return EWinInetError(std::move(systemText), ExtraInformation(headline, request, log), L"");
}

// Builds the error for an HTTP status failure. The message is chosen in the steps below, and the
// status code string is kept on the exception.
EWinInetError EWinInetError::CreateStatus(const std::wstring& statusCode, const std::wstring& statusText,
                                          InternetHandle request, const TVemStringList* log) {
  // Both parts are flattened to one line because they end up in a single message line and in the
  // detail line.
  const std::wstring code = OneLine(statusCode);
  const std::wstring text = OneLine(statusText);
  // Trim is used only for the emptiness test, so a text of blanks counts as empty. Example: code
  // "299" with text "" gives "HTTP status code [299] returned.".
  std::wstring message = Trim(text).empty() ? Format(L"HTTP status code [%s] returned.", {code}) : text;
  // A known status overrides any server text: "404" with "Not Found" gives the table's message for
  // 404. The unflattened code is parsed with 0 as the default. No row has code 0, so a code that
  // does not parse keeps the message chosen above.
  if (const wchar_t* known = HttpStatusMessage(StrToIntDef(statusCode, 0))) message = known;
  // The server's own wording survives here even when the table message replaced it, e.g.
  // "HTTP_Status = 404 (Not Found)".
  const std::wstring detail = L"HTTP_Status = " + code + L" (" + text + L")";
  // The exception keeps the raw statusCode, not the flattened one.
  return EWinInetError(std::move(message), ExtraInformation(detail, request, log), statusCode);
}

}  // namespace ostrevin
