// WinInetUtils.cpp - WinInet's process-wide time-outs, header values and the handling of a failed send (part of VemLXFetchUrl).
#include "internet/WinInetUtils.h"

#include <memory>

#include "core/Checks.h"
#include "core/Exceptions.h"
#include "internet/WinInetErrors.h"
#include "platform/Ports.h"

namespace ostrevin {

namespace {

// 3600000 ms is 60 × 60 × 1000, one hour to receive; the send time-out below, 300000 ms, is five
// minutes.
constexpr std::uint32_t kReceiveTimeOutMs = 3600000;
constexpr std::uint32_t kSendTimeOutMs = 300000;

// These three lists stay null until InitializeVemLXFetchUrl makes them and become null again in
// FinalizeVemLXFetchUrl. AddHost checks for that, and the public getters hand out these raw
// pointers.
std::unique_ptr<TVemStringList> gCertDateAcceptedHosts;
std::unique_ptr<TVemStringList> gCertNameAcceptedHosts;
std::unique_ptr<TVemStringList> gCertAuthorityAcceptedHosts;

// Sorted, with duplicates ignored, so a host the user accepts on several sends is held once.
std::unique_ptr<TVemStringList> MakeHostList() {
  auto list = std::make_unique<TVemStringList>();
  list->SetSorted(true);
  list->SetDuplicates(TDuplicates::Ignore);
  return list;
}

// A null list, before initialisation or after finalisation, fails CheckAssigned under ListName
// instead of being dereferenced.
void AddHost(TVemStringList* list, const wchar_t* listName, const std::wstring& host) {
  CheckAssigned(list, listName);
  list->Add(host);
}

// The send error codes that WinInet's dialog can settle with the user.
bool DialogSettles(std::int32_t errorCode) {
  // kErrorInternetForceRetry is not in this list: it is the answer the dialog returns, not a send
  // error this function takes in.
  switch (errorCode) {
    case kErrorInternetIncorrectPassword:
    case kErrorInternetHttpToHttpsOnRedir:
    case kErrorInternetPostIsNonSecure:
    case kErrorInternetInvalidCa:
    case kErrorInternetSecCertCnInvalid:
    case kErrorInternetSecCertDateInvalid:
    case kErrorInternetSecCertRevFailed:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Because of the short-circuit, a failed receive time-out skips the send time-out. LastError is
// read straight after the failing SetOption, before any other WinInet call can replace it.
void TWinInetUtils::SetTimeOutDefaults(InternetHandle connection) {
  WinInet& internet = Current<WinInet>();
  if (!internet.SetOption(connection, kInternetOptionReceiveTimeout, kReceiveTimeOutMs) ||
      !internet.SetOption(connection, kInternetOptionSendTimeout, kSendTimeOutMs))
    throw EWinInetError::Create(static_cast<std::int32_t>(internet.LastError()), 0, nullptr);
}

std::wstring TWinInetUtils::GetHttpQueryInfoString(InternetHandle request, std::uint32_t infoLevel) {
  return Current<WinInet>().QueryInfoString(request, infoLevel);
}

std::int32_t TWinInetUtils::HandleSendError(std::int32_t errorCode, bool quiet, InternetHandle request,
                                            bool& resendWithCertNameOrDate, bool& resend, WindowHandle parentWindow,
                                            const std::wstring& host, const TVemStringList* log) {
  // The out flags are cleared first, so every throw and every path without the dialog leaves them
  // false.
  resendWithCertNameOrDate = false;
  resend = false;
  std::int32_t result = 0;

  // For example, quiet with 12037 throws at once; not quiet with 12029, which the dialog cannot
  // settle, also throws; code 0 always passes on.
  if (errorCode != 0 && (quiet || !DialogSettles(errorCode))) throw EWinInetError::Create(errorCode, request, log);

  // The dialog also runs for code 0, where WinInet itself decides whether there is anything to
  // ask.
  if (!quiet) {
    result = Current<WinInet>().ErrorDialog(parentWindow, request, errorCode, kSendErrorDialogFlags);
    if (result == kErrorCancelled) throw EAbort();
    switch (errorCode) {
      case kErrorInternetSecCertDateInvalid:
        AddHost(gCertDateAcceptedHosts.get(), L"CertDateAcceptedHosts", host);
        resendWithCertNameOrDate = true;
        break;
      case kErrorInternetSecCertCnInvalid:
        AddHost(gCertNameAcceptedHosts.get(), L"CertNameAcceptedHosts", host);
        resendWithCertNameOrDate = true;
        break;
      case kErrorInternetSecCertRevFailed:
      case kErrorInternetInvalidCa:
        AddHost(gCertAuthorityAcceptedHosts.get(), L"CertAuthorityAcceptedHosts", host);
        resend = true;
        break;
      default:
        // This covers the password, redirect and insecure-post codes, and code 0; only the
        // dialog's 12032 answer asks for a resend.
        if (result == kErrorInternetForceRetry) resend = true;
        break;
    }
  }

  // A resend skips the status check, since the request will be sent again. For example, a quiet
  // send with code 0 and status "404" throws CreateStatus here.
  if (!resendWithCertNameOrDate && !resend) {
    const std::wstring statusCode = GetHttpQueryInfoString(request, kHttpQueryStatusCode);
    if (statusCode != L"200")
      throw EWinInetError::CreateStatus(statusCode, GetHttpQueryInfoString(request, kHttpQueryStatusText), request,
                                        log);
  }
  return result;
}

std::int32_t TWinInetUtils::HandleSendError(std::int32_t errorCode, bool quiet, InternetHandle request,
                                            const std::wstring& host) {
  bool resendWithCertNameOrDate = false;
  bool resend = false;
  // The resend flags are filled in but dropped, so this caller learns of a resend only from the
  // returned dialog answer.
  return HandleSendError(errorCode, quiet, request, resendWithCertNameOrDate, resend,
                         Current<WinInet>().DesktopWindow(), host, nullptr);
}

TVemStringList* TWinInetUtils::CertDateAcceptedHosts() noexcept { return gCertDateAcceptedHosts.get(); }
TVemStringList* TWinInetUtils::CertNameAcceptedHosts() noexcept { return gCertNameAcceptedHosts.get(); }
TVemStringList* TWinInetUtils::CertAuthorityAcceptedHosts() noexcept { return gCertAuthorityAcceptedHosts.get(); }

void InitializeVemLXFetchUrl() {
  gCertDateAcceptedHosts = MakeHostList();
  gCertNameAcceptedHosts = MakeHostList();
  gCertAuthorityAcceptedHosts = MakeHostList();
  try {
    TWinInetUtils::SetTimeOutDefaults(0);
  } catch (...) {
    // The start-up table finalises only the modules that started.
    FinalizeVemLXFetchUrl();
    throw;
  }
}

// reset on a null pointer does nothing, so this can run after a partial initialisation, as the
// catch above does, or a second time.
void FinalizeVemLXFetchUrl() noexcept {
  gCertAuthorityAcceptedHosts.reset();
  gCertNameAcceptedHosts.reset();
  gCertDateAcceptedHosts.reset();
}

}  // namespace ostrevin
