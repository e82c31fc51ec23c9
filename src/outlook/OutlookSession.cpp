// OutlookSession.cpp - the session broker and the shared, counted Outlook and MAPI session (part of VemOutlookUtils).
//
// Portable: Outlook is reached through the OutlookServer port, MAPI through
// the MAPI helpers.
#include "outlook/OutlookSession.h"

#include <exception>
#include <utility>

#include "system/BusyState.h"
#include "core/Checks.h"
#include "core/EmptyParam.h"
#include "core/ExceptionDisplay.h"
#include "system/OfficeInstall.h"
#include "core/Exceptions.h"
#include "outlook/MapiHelpers.h"
#include "outlook/SyncLaunchWindow.h"
#include "platform/OleError.h"
#include "platform/Ports.h"

namespace ostrevin {

namespace {

// Created on first use by GetOutlookSyncLaunchForm and destroyed by FinalizeVemOutlookUtils.
std::unique_ptr<TZereZirurodAvavLaunchForm> gLaunchForm;
// AcquireOutlookSession clears it for the length of its one retry, so the nested call cannot retry
// again.
bool gRetry = true;  // whether an acquisition may log off and try once more

// The flash message for the scope of the object, when asked for.
std::unique_ptr<TFlashObject> FlashIf(bool showFlash, std::wstring_view text) {
  // No object is made when no flash is asked for, so nothing is shown.
  return showFlash ? FlashMessage(text) : nullptr;
}

// Only an EOleSysError whose code is RpcServerUnavailable counts; OutlookLogoff ignores such
// failures of Logoff.
bool IsOutlookGone(const std::exception& e) {
  const auto* ole = dynamic_cast<const EOleSysError*>(&e);
  return ole != nullptr && ole->ErrorCode() == OutlookError::RpcServerUnavailable;
}

}  // namespace

// --- TOutlookApplication -----------------------------------------------------

void TOutlookApplication::Connect() {
  // Any previous connection is dropped before the new one is made.
  Disconnect();
  // The component outlives its connections; the handler is looked up when
  // Outlook quits, so a later OnQuit counts too.
  FConnection = Current<OutlookServer>().Connect([this] {
    // OnQuit is read when the callback runs, not when it is registered.
    if (OnQuit) OnQuit();
  });
  FApplication = FConnection->Application();
}

void TOutlookApplication::Disconnect() noexcept {
  // Application() raises from here on, even while the connection object lingers.
  FApplication.reset();
  // Disconnecting keeps the object: this may run inside its quit callback.
  if (FConnection) FConnection->Disconnect();
}

OutlookApplication& TOutlookApplication::Application() const {
  if (!FApplication) throw EVemInternalError(L"Internal Error: Outlook is not connected.");
  return *FApplication;
}

// --- TOutlookSharedSession ---------------------------------------------------

TOutlookSharedSession::TOutlookSharedSession(std::function<void()> onOutlookQuit) {
  // Stored for the application component's quit callback.
  FOutlookApp.OnQuit = std::move(onOutlookQuit);
}

// CheckedAdd guards the count against overflow.
void TOutlookSharedSession::AddUse() { FRefCount = CheckedAdd(FRefCount, 1); }

void TOutlookSharedSession::RemoveUse() noexcept {
  // The count never goes below zero; surplus removals are ignored.
  if (FRefCount > 0) --FRefCount;
}

void TOutlookSharedSession::ConnectOutlook(std::wstring_view profile) {
  if (InUse()) throw EVemInternalError(L"Outlook session is currently being used.");
  // Cleared before connecting and not filled in here.
  FLastOutlookProfile.clear();
  OutlookConnect(FOutlookApp, FNameSpace, profile, /*showFlash=*/true);
  // Both flags change only after OutlookConnect returns; a failed connect leaves them as they
  // were.
  FOutlookConnected = true;
  FOutlookQuit = false;
}

void TOutlookSharedSession::LogOffMapi(bool forgetProfile) {
  if (InUse()) throw EVemInternalError(L"MAPI session is currently in use.");
  if (forgetProfile) FLastMapiProfile.clear();
  MapiLogoff(FSession, /*showFlash=*/true);
}

void TOutlookSharedSession::LogOnMapi(std::wstring_view profile) {
  MapiLogon(FSession, profile, /*showFlash=*/true);
  // The profile is recorded only after the logon succeeds.
  FLastMapiProfile = profile;
}

void TOutlookSharedSession::LogOff() {
  if (InUse())
    throw EVemInternalError(L"Internal Error: Can't logoff. Sessions are currently being used in other windows.");
  // If MAPI's logoff raises, Outlook's logoff is skipped, but the state below is cleared either
  // way and the held failure is rethrown last.
  std::exception_ptr failure;
  try {
    MapiLogoff(FSession, /*showFlash=*/true);
    OutlookLogoff(FOutlookApp, FNameSpace, /*showFlash=*/true);
  } catch (...) {
    failure = std::current_exception();
  }
  FOutlookConnected = false;
  FOutlookQuit = false;
  FSession.reset();
  FNameSpace.reset();
  FOutlookApp.Disconnect();
  if (failure) std::rethrow_exception(failure);
}

// --- the broker ------------------------------------------------------------

TZereZirurodAvavLaunchForm& GetOutlookSyncLaunchForm() {
  if (!gLaunchForm) gLaunchForm = std::make_unique<TZereZirurodAvavLaunchForm>();
  return *gLaunchForm;
}

void AcquireOutlookSession(std::shared_ptr<MapiSession>& session, std::shared_ptr<OutlookNameSpace>& nameSpace) {
  // Cleared first, so a failure leaves both empty.
  session.reset();
  nameSpace.reset();
  TZereZirurodAvavLaunchForm& form = GetOutlookSyncLaunchForm();
  // The form's settings are saved and Outlook and MAPI connected, in this order, before the shared
  // session is examined.
  form.SaveSettings();
  form.ConnectOutlook();
  form.ConnectMapi();
  TOutlookSharedSession& shared = form.SharedSession();
  // The session is shared as it stands when someone already uses it, when Outlook answers, or when
  // this call is already the retry.
  if (shared.InUse() || IsOutlookResponsive(shared.OutlookApp()) || !gRetry) {
    shared.AddUse();
    session = shared.Session();
    nameSpace = shared.NameSpace();
    return;
  }
  // A connection nobody uses whose Outlook no longer answers (it was
  // restarted, or died): start again, once.
  try {
    // A failure to log off is ignored; the retry below tries a fresh connection anyway.
    form.LogOffSessions();
  } catch (...) {
  }
  gRetry = false;
  try {
    AcquireOutlookSession(session, nameSpace);
  } catch (...) {
    // Restored on failure too, so later acquisitions may retry again.
    gRetry = true;
    throw;
  }
  gRetry = true;
}

void ReleaseOutlookSession(std::shared_ptr<MapiSession>& session, std::shared_ptr<OutlookNameSpace>& nameSpace) {
  session.reset();
  nameSpace.reset();
  TZereZirurodAvavLaunchForm& form = GetOutlookSyncLaunchForm();
  TOutlookSharedSession& shared = form.SharedSession();
  shared.RemoveUse();
  // After the last use is given back, a session whose Outlook has quit is logged off.
  if (!shared.InUse() && shared.OutlookQuit()) form.LogOffSessions();
}

// --- TOutlookSessionLease ------------------------------------------------------

TOutlookSessionLease::~TOutlookSessionLease() {
  // A destructor must not throw, so a failure to release is shown to the user instead.
  try {
    Release();
  } catch (...) {
    ShowCurrentException();
  }
}

// The moved-from lease is left not holding, so only one lease gives the use back.
TOutlookSessionLease::TOutlookSessionLease(TOutlookSessionLease&& other) noexcept
    : FHeld(std::exchange(other.FHeld, false)),
      FSession(std::move(other.FSession)),
      FNameSpace(std::move(other.FNameSpace)) {}

TOutlookSessionLease& TOutlookSessionLease::operator=(TOutlookSessionLease&& other) {
  // Without this guard, Release would give back the very use being moved.
  if (this == &other) return *this;
  Release();
  FHeld = std::exchange(other.FHeld, false);
  FSession = std::move(other.FSession);
  FNameSpace = std::move(other.FNameSpace);
  return *this;
}

void TOutlookSessionLease::Acquire() {
  // Giving back a held use first keeps a second Acquire from counting two uses.
  Release();
  AcquireOutlookSession(FSession, FNameSpace);
  // Set only after a successful acquisition; a failure leaves the lease empty and not holding.
  FHeld = true;
}

void TOutlookSessionLease::Release() {
  if (!FHeld) return;
  // Cleared before the call, so a release that raises is not tried again by the destructor.
  FHeld = false;
  ReleaseOutlookSession(FSession, FNameSpace);
}

// --- connections -------------------------------------------------------------

bool IsOutlookResponsive(const TOutlookApplication& app) {
  // Any exception from the Version call counts as not responding.
  try {
    app.Application().Version();
    return true;
  } catch (...) {
    return false;
  }
}

void OutlookConnect(TOutlookApplication& app, std::shared_ptr<OutlookNameSpace>& nameSpace, std::wstring_view profile,
                    bool showFlash) {
  // Any previous namespace is logged off and the app disconnected first.
  OutlookLogoff(app, nameSpace, showFlash);
  const auto flash = FlashIf(showFlash, L"Connecting to Outlook...");
  try {
    app.Connect();
  } catch (Exception& e) {
    // The Office install hint is added to the message before the same exception propagates.
    AddOfficeInstallHint(e);
    throw;
  }
  nameSpace = app.Application().GetNamespace(L"MAPI");
  try {
    CheckEmptyParamBefore();
    nameSpace->Logon(profile, /*showDialog=*/true, /*newSession=*/true);
    CheckEmptyParamAfter();
  } catch (...) {
    // A failed logon undoes the connection before the error propagates.
    OutlookLogoff(app, nameSpace, showFlash);
    throw;
  }
}

void OutlookLogoff(TOutlookApplication& app, std::shared_ptr<OutlookNameSpace>& nameSpace, bool showFlash) {
  const auto flash = FlashIf(showFlash, L"Logging off Outlook...");
  std::exception_ptr failure;
  if (nameSpace) {
    try {
      nameSpace->Logoff();
    } catch (const std::exception& e) {
      // An RPC-server-unavailable error means Outlook is already gone, so it is not treated as a
      // failure.
      if (!IsOutlookGone(e)) failure = std::current_exception();
    }
  }
  // Dropped and disconnected even when Logoff raised, before that failure is rethrown.
  nameSpace.reset();
  app.Disconnect();
  if (failure) std::rethrow_exception(failure);
}

std::wstring GetCurrentProfileName(OutlookNameSpace* nameSpace) {
  if (nameSpace == nullptr) return {};
  try {
    return nameSpace->CurrentProfileName();
  } catch (...) {
    return {};
  }
}

void FinalizeVemOutlookUtils() noexcept {
  // Destroying the form also gives up the session it holds; the retry flag goes back to its
  // default.
  gLaunchForm.reset();
  gRetry = true;
}

}  // namespace ostrevin
