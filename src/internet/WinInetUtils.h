// WinInetUtils.h - WinInet's process-wide time-outs, header values and the handling of a failed send (part of VemLXFetchUrl).
//
// The program has no HTTP transport of its own; these are the pieces a
// transport builds on:
//
//   TWinInetUtils::SetTimeOutDefaults(0);   // one hour to receive, five minutes to send
//   TWinInetUtils::GetHttpQueryInfoString(request, kHttpQueryStatusCode);   // "200"
//   // after HttpSendRequest: the error (0 on success) through the user's
//   // dialog, then any status other than "200" as EWinInetError
//   TWinInetUtils::HandleSendError(sent ? 0 : lastError, false, request, L"www.example.com");
//
// InitializeVemLXFetchUrl makes the host lists and sets the time-outs;
// FinalizeVemLXFetchUrl frees the lists.
#pragma once

#include <cstdint>
#include <string>

#include "core/StringList.h"
#include "platform/WinInet.h"
#include "platform/WindowHandle.h"

namespace ostrevin {

// The info levels of a request's status line.
inline constexpr std::uint32_t kHttpQueryStatusCode = 19;
inline constexpr std::uint32_t kHttpQueryStatusText = 20;

// The WinInet error codes that the security dialog can settle.
inline constexpr std::int32_t kErrorInternetIncorrectPassword = 12014;
inline constexpr std::int32_t kErrorInternetForceRetry = 12032;
inline constexpr std::int32_t kErrorInternetSecCertDateInvalid = 12037;
inline constexpr std::int32_t kErrorInternetSecCertCnInvalid = 12038;
inline constexpr std::int32_t kErrorInternetHttpToHttpsOnRedir = 12039;
inline constexpr std::int32_t kErrorInternetPostIsNonSecure = 12043;
inline constexpr std::int32_t kErrorInternetInvalidCa = 12045;
inline constexpr std::int32_t kErrorInternetSecCertRevFailed = 12057;
// The dialog's answer when the user cancels it.
inline constexpr std::int32_t kErrorCancelled = 1223;
// The dialog's flags: filter for the request's errors, change the request's
// options, generate data.
inline constexpr std::uint32_t kSendErrorDialogFlags = 7;

class TWinInetUtils {
 public:
  TWinInetUtils() = delete;

  // Sets the receive time-out (one hour), then the send time-out (five
  // minutes) of the handle; 0 sets them for every later handle of the
  // process. The send time-out is only tried when the receive time-out was
  // set. A failure raises EWinInetError for the thread's last error code.
  static void SetTimeOutDefaults(InternetHandle connection);

  // The request's value of the info level (with its flags), cut at the first
  // NUL. Never raises for an unknown value: it gives "" (or whatever WinInet
  // leaves in the buffer).
  static std::wstring GetHttpQueryInfoString(InternetHandle request, std::uint32_t infoLevel);

  // The full handling of a send's error code (0: the send completed):
  // - quiet: a code other than 0 raises EWinInetError::Create at once;
  // - not quiet: a code other than 0 that WinInet's dialog cannot settle
  //   (see the constants above) raises the same way; for the others, and
  //   for 0, WinInet's dialog asks the user, owned by ParentWindow. A
  //   cancel raises EAbort. An accepted certificate date or name adds the
  //   host to its list and sets ResendWithCertNameOrDate; an accepted
  //   certificate authority or revocation check adds it to
  //   CertAuthorityAcceptedHosts and sets Resend; otherwise the dialog's
  //   answer 12032 sets Resend.
  // Without a resend the request's status code must then be "200", or its
  // status raises EWinInetError::CreateStatus. Log, when not null, goes into
  // the extra information of every EWinInetError. Returns the dialog's
  // answer, 0 when it was not shown. Adding a host before
  // InitializeVemLXFetchUrl raises EVemInternalError.
  static std::int32_t HandleSendError(std::int32_t errorCode, bool quiet, InternetHandle request,
                                      bool& resendWithCertNameOrDate, bool& resend, WindowHandle parentWindow,
                                      const std::wstring& host, const TVemStringList* log);
  // The same with the desktop as the dialog's owner, no log, and the resend
  // flags left out.
  static std::int32_t HandleSendError(std::int32_t errorCode, bool quiet, InternetHandle request,
                                      const std::wstring& host);

  // The hosts whose certificate problems the user accepted: a sorted list
  // each that ignores duplicates (and case). Null outside
  // InitializeVemLXFetchUrl ... FinalizeVemLXFetchUrl.
  static TVemStringList* CertDateAcceptedHosts() noexcept;
  static TVemStringList* CertNameAcceptedHosts() noexcept;
  static TVemStringList* CertAuthorityAcceptedHosts() noexcept;
};

// Makes the three host lists, then SetTimeOutDefaults(0). When the time-outs
// cannot be set the lists are freed again and the EWinInetError propagates:
// the program does not start.
void InitializeVemLXFetchUrl();
// Frees the host lists.
void FinalizeVemLXFetchUrl() noexcept;

}  // namespace ostrevin
